#pragma once
// Which live values a level save writes. A running level changes much by
// itself (bodies fall, the level's camera gets its colours when first
// active, counters count), and none of that is the designer's; so the
// inspector notes what the designer edited and only that is saved.
// Everything() saves every live value that differs from the file instead
// (a level built by code, or tests of the writer).
//   LevelEdits edits;
//   edits.Note(counter, "puppetsInThisLevel");  // a component's field, or "enabled"
//   edits.Note(crate, "transform");             // an object's "name", "active", "layer", "tag" or "transform"
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace wf {

class LevelEdits {
public:
    static LevelEdits Everything() {
        LevelEdits e;
        e._everything = true;
        return e;
    }

    void Note(Object& target, std::string what) {
        if (!Has(&target, what)) _edits.emplace_back(Ref<Object>(&target), std::move(what));
    }
    bool Has(const Object* target, std::string_view what) const {
        if (_everything) return true;
        for (const auto& [t, w] : _edits)
            if (t.Refers(target) && w == what) return true;
        return false;
    }
    bool Touches(const Object* target) const {
        if (_everything) return true;
        for (const auto& edit : _edits)
            if (edit.first.Refers(target)) return true;
        return false;
    }
    bool IsEverything() const { return _everything; }
    bool Empty() const { return !_everything && _edits.empty(); }

private:
    std::vector<std::pair<Ref<Object>, std::string>> _edits;
    bool _everything = false;
};

} // namespace wf
