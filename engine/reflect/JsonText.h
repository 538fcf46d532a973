#pragma once
// The one way outside JSON text becomes a document: level and prefab files,
// data assets, the catalogue, settings, preferences. Beyond syntax it
// refuses what the library would take quietly or die on: a number too large
// for a double, a key given twice in one object (the library keeps the last
// one, so a designer's first value would vanish), and nesting deeper than
// MaxDepth (the object builder recurses once per level). A refusal says where:
// "line 3, column 9" for syntax, the key path ("children[2].transform") for
// the rest.
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace wf {

class JsonText {
public:
    // Containers inside containers; deeper documents are refused.
    static constexpr int MaxDepth = 256;

    // Fills `out` and returns true, or returns false with `error` saying what
    // is wrong and where (no file name: the caller adds it).
    static bool Parse(std::string_view text, nlohmann::json& out, std::string& error, bool allowComments = false);
};

} // namespace wf
