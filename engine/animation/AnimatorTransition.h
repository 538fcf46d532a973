#pragma once
// A way from one state of a controller layer to another, or from any state
// (a layer's "anyState" list). Taken when all its conditions hold: its
// trigger is set (the trigger is then used up) and/or the source state has
// reached its exit time. Cross-fades over `duration` seconds into the
// destination, which starts at `offset`.
// Invariant once its layer is read: destinationIndex names a state of the
// layer, and it has a trigger, an exit time or both.
//
// Data form: {"destination": "Idle", "trigger": "Idle", "exitTime": 1, "duration": 0.1}
#include <string>

namespace wf {

struct AnimatorTransition {
    std::string destination;         // state name in the same layer
    std::string trigger;             // empty: no trigger condition
    float exitTime = -1;             // normalised time of the source state (1 = its end); below 0: none
    float duration = 0;              // cross-fade in seconds, >= 0
    float offset = 0;                // normalised time the destination starts at, 0..1
    bool canTransitionToSelf = true; // any-state transitions only: may restart the state already playing

    // Filled when the layer is read.
    int destinationIndex = -1;
    int triggerId = 0; // Animator::StringToHash(trigger)

    bool HasTrigger() const { return !trigger.empty(); }
    bool HasExitTime() const { return exitTime >= 0; }
};

} // namespace wf
