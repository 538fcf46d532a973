#pragma once
// Says how many puppets the level in play still needs killed, as "Puppets
// left: 2 / 4" (left of the level's target), so a level that goes on with
// puppets standing shows why. Read from the current level's PuppetCounter
// after each frame's work; the label is rewritten only when the figures
// change, and is empty while no level is in play.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wf {

class LevelComponent;
class LevelsManager;
class PuppetCounter;
class Text;

class PuppetsLeftLabel : public Component {
public:
    // Designer-set.
    Ref<LevelsManager> levelsManager;
    Ref<Text> label;
    std::string prefix = "Puppets left: ";

    void LateUpdate() override;

    // What the label shows for `left` of `target` puppets (target 0: nothing to count).
    std::string Format(int left, int target) const;

private:
    // The level the counter was found in; a new level means a new counter.
    Ref<LevelComponent> _level;
    Ref<PuppetCounter> _counter;
    int _shownLeft = -1, _shownTarget = -1;
};

} // namespace wf
