#pragma once
// Bounces its object up by _bounceHeight and back, without end, from when it
// is first active. Disabling it (or StopBounce) leaves the object where it
// is, for good.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace wf {

class BallBounce : public Component {
public:
    // ---- designer-set ----
    float _bounceHeight = 2.0f;   // metres
    float _bounceDuration = 0.5f; // seconds up (as many down)
    Ease _bounceEase = Ease::OutQuad;

    void Start() override;
    void OnDisable() override;
    void StopBounce();
    bool IsBouncing() const { return _bounceTween.IsActive(); }

private:
    Vec3 _originalPosition{0.0f};
    Tween _bounceTween;
};

} // namespace wf
