#pragma once
// Turns an object through one cycle's rotation again and again, restarting
// each cycle, from when it is first active; StopRotation ends it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace wf {

class Transform;

class OrbitOnAxis : public Component {
public:
    // ---- designer-set ----
    float _duration = 2.0f; // seconds per cycle
    Ease _easeType = Ease::Linear;
    Ref<Transform> _objectTranform; // empty: this object
    Vec3 _rotationVector{0.0f};     // Euler degrees of one cycle
    RotateMode _rotateMode = RotateMode::Fast;

    void Start() override;
    void StopRotation();
    bool IsRotating() const { return _rotationTween.IsActive(); }

private:
    Tween _rotationTween;
};

} // namespace wf
