#pragma once
// Saves a running level back to its JSON file, for the inspector's Save:
//   LevelEdits edits;                         // noted by the inspector as the designer edits
//   edits.Note(hinge, "angle");
//   auto saved = LevelWriter::Save(levelRecord, LevelWriter::FileOf(levelRecord).Value(), edits);
// The level's own file is the template: everything not edited stays exactly
// as written (same keys, same order, same values); only edited values that
// differ from the file are rewritten. The live level is compared with a
// fresh build of the same file, field by field through the type registry, so
// a value is "unchanged" when it reads back the same, whatever its spelling.
// What the game itself changed while playing is not saved unless it was
// noted as an edit (see LevelEdits; LevelEdits::Everything() saves every
// difference).
//
// What is written for a difference:
//   - an object of the file: its name, active, layer, tag, the transform
//     members (position, rotation, scale) that differ by more than float
//     noise (the tolerances below; the others keep their text), and per
//     component "enabled" and the fields that differ (designer-bound events
//     are fields too);
//   - an instance of a prefab: the same for the instance root; a changed
//     field of a component that came from the prefab becomes an override
//     ({"path", "component", "index", "field", "value"}), or updates the
//     override that already sets that field.
// Not written, and named in `notSaved` (for edited objects only, unless
// Everything()): objects and components the game has destroyed (their data
// stays as it was, and so do references to them), references to objects
// outside the level, and changes to objects inside an instance other than
// its components' fields (the format has no overrides for those). Objects
// and components the game made while playing are not level data and are
// left out silently.
//
// The text is laid out in the level files' own style (see Format); a file
// already in that style and saved without edits comes back byte for byte.
// Game thread only.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/LoadResult.h"

namespace wf {

struct BuildRecord;
class LevelEdits;

struct SavedLevel {
    std::string text;                  // the whole file as written
    std::vector<std::string> notSaved; // what could not be written, one line each (object, component, field)
};

class LevelWriter {
public:
    // Transform members this close to the file's build are the file's.
    static constexpr float PositionTolerance = 1e-4f; // metres, per axis
    static constexpr float RotationTolerance = 1e-3f; // degrees, the angle between the two orientations
    static constexpr float ScaleTolerance = 1e-5f;    // per axis

    // The new text of the level's file. Fails, naming the file, when the
    // level was not loaded from a file, when its file or a prefab it uses
    // has changed on disk since it was loaded (a reload comes first, or the
    // save would throw one of the two versions away), or when that file no
    // longer builds.
    static LoadResult<SavedLevel> Write(const BuildRecord& level, const LevelEdits& edits);
    // Write, then replace `file` with the text atomically.
    static LoadResult<SavedLevel> Save(const BuildRecord& level, const std::filesystem::path& file,
                                       const LevelEdits& edits);
    // The file the level was loaded from: the first asset root that holds it.
    static LoadResult<std::filesystem::path> FileOf(const BuildRecord& level);

    // The level files' layout: two-space indents, one key or item a line,
    // lists of plain values (numbers, text, booleans) on one line
    // ("[0, 2.7, -7.5]"), empty lists and objects as [] and {}, non-ASCII
    // text as UTF-8, and a newline at the end.
    static std::string Format(const nlohmann::ordered_json& data);
};

} // namespace wf
