#pragma once
// Counts the level's puppet deaths; at the target it runs the completion
// action, says so, and moves the game state to LevelDone 1 s and
// LevelComplete 2 s later on real time (so slow motion does not slow the win).
// That happens once per level: deaths past the target are counted and
// change nothing else. A level change cancels a win still waiting for its
// timers, so the level that replaced it is not advanced past as well.
#include "engine/core/Component.h"
#include "engine/reflect/DesignerEvent.h"
#include "game/core/Enums.h"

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
    // The level manager calls this whenever it replaces the level in play
    // (next level, skip, reload): the won level's LevelDone and
    // LevelComplete, if not sent yet, are never sent.
    static void CancelPendingWins() { ++_levelGeneration; }

private:
    static void SendUnlessCancelled(unsigned generation, GameState state);

    bool _completed = false;
    // Bumped by each level change; a win's timers fire only while it holds
    // the value they were started with.
    static inline unsigned _levelGeneration = 0;
};

} // namespace wf
