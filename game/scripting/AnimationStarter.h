#pragma once
// Starts an animation state part-way through its clip when first active, so
// that copies of one animated set piece do not move in step.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wf {

class Animator;

class AnimationStarter : public Component {
public:
    // ---- designer-set ----
    Ref<Animator> animator; // empty: the one on this object
    std::string animationName;
    float startTime = 0.0f; // normalised: 0 start, 1 end of the clip

    void Start() override;

    void PlayAnimationFromTime(std::string animationName, float startTime);
    // Takes effect at the next PlayAnimationFromTime.
    void SetStartTime(float newStartTime);
};

} // namespace wf
