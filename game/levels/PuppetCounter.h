#pragma once
// Counts the level's puppet deaths; at the target it runs the completion
// action, says so, and moves the game state to LevelDone 1 s and
// LevelComplete 2 s later on real time (so slow motion does not slow the win).
// That happens once per level: deaths past the target are counted and
// change nothing else.
#include "engine/core/Component.h"
#include "engine/reflect/DesignerEvent.h"

namespace wf {

class PuppetHandler;

class PuppetCounter : public Component {
public:
    // Designer-set.
    int puppetsInThisLevel = 1; // deaths needed to win
    int curPuppetCount = 0;     // deaths so far; starts at the stored value
    DesignerEvent actionAfterCompletion;

    void OnEnable() override;
    void OnDisable() override;
    void IncrementTheCounter(PuppetHandler* handler);
    bool IsCompleted() const { return _completed; }

private:
    bool _completed = false;
};

} // namespace wf
