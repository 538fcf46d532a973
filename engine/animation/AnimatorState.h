#pragma once
// One state of a controller layer: a clip played at a speed, and the
// transitions out of it. A state without a clip animates nothing and lasts
// one second, so exit times still mean something on it.
//
// Data form: {"name": "Shoot", "clip": "Animations/ArmShoot", "speed": 1,
//             "loop": "Once", "transitions": [ ...AnimatorTransition... ]}
// "loop": FromClip (the default: the clip's own flag), Loop or Once.
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorTransition.h"
#include "engine/reflect/AssetRef.h"

namespace wf {

enum class StateLoop { FromClip, Loop, Once };

struct AnimatorState {
    std::string name;
    AssetRef<AnimationClip> clip; // may be empty
    float speed = 1;              // playback rate, >= 0
    StateLoop loop = StateLoop::FromClip;
    std::vector<AnimatorTransition> transitions;

    // Filled when the layer is read.
    int nameHash = 0; // Animator::StringToHash(name)

    bool IsLooping() const;
    // Seconds of one pass: the clip's length, or 1 s without a clip (or for
    // a still pose), so that normalised time always advances.
    double GetLength() const;
};

} // namespace wf
