#pragma once
// Grows its object in each time it is enabled: scale zero at once, then,
// after startAnimationDelay, startScale, then a grow to targetScale.
#include "engine/core/Component.h"
#include "engine/tween/Ease.h"

namespace wf {

class ScaleAnimation : public Component {
public:
    // ---- designer-set ----
    float startAnimationDelay = 0.0f; // seconds of game time
    float startScale = 0.2f;
    float targetScale = 1.0f;
    float duration = 0.75f; // seconds
    Ease animationCurve = DefaultEase;

    void OnEnable() override;
    void PlayAnimation();
};

} // namespace wf
