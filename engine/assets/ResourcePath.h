#pragma once
// The rules for resource paths ("NewLevels/Level1", "Sounds/Break"): names
// separated by "/", no extension, and nothing that could reach outside an
// asset root. Data from a designer's folder is outside data, so a bad path is
// refused with a message, never followed.
#include <string>
#include <string_view>

namespace wf {

class ResourcePath {
public:
    // Refuses empty paths and segments ("a//b", "a/"), absolute paths, "." and
    // "..", backslashes, drive letters (':'), NUL and other control
    // characters. Fills `error` (quoting the path) when refused.
    static bool Validate(std::string_view path, std::string& error);
    // Printable form of a path for messages (control characters escaped).
    static std::string Quote(std::string_view path);
};

} // namespace wf
