#pragma once
// The state machines an Animator plays: layers of states and transitions on
// triggers and exit times. A data asset (under "Animations/"), shared by
// every animator that names it, so it holds no playback state.
//
// Data form:
//   {"type": "AnimatorController", "fields": {
//     "layers": [ ...AnimatorControllerLayer... ]}}
// A trigger exists when some transition listens to it; the animator warns
// about any other name set on it.
#include <string>
#include <vector>

#include "engine/animation/AnimatorControllerLayer.h"
#include "engine/reflect/DataAsset.h"

namespace wf {

class AnimatorController : public DataAsset {
public:
    std::vector<AnimatorControllerLayer> layers;

    // Every trigger id some transition listens to, each once.
    std::vector<int> GetTriggerIds() const;
    // The written name of a trigger id; nullptr when no transition uses it.
    const std::string* FindTriggerName(int triggerId) const;

    // "Animations/Arm", or a note that it was made in code.
    std::string Describe() const;
};

} // namespace wf
