#pragma once
// The inspector's Save in the window: the level in play (as the levels
// manager built it) written back to the file it was loaded from, through
// the level writer, which keeps the file's own order and layout and
// rewrites only the values the designer edited.
#include "tools/overlay/Inspector.h"

namespace wf {

class Engine;
class LevelEdits;

class LevelSaver {
public:
    // "Saved <file>" and whatever could not be written, or why nothing was.
    static Inspector::SaveResult SaveLevelInPlay(Engine& engine, const LevelEdits& edits);
};

} // namespace wf
