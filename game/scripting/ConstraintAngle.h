#pragma once
// Holds one object's roll (local Euler Z, 0..360) between two limits each
// frame; the lower limit is tested first.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace wf {

class Transform;

class ConstraintAngle : public Component {
public:
    // ---- designer-set ----
    Vec2 minMaxAngle{0.0f, 360.0f}; // degrees: lower (x), upper (y)
    Ref<Transform> targetTransform;

    void Update() override;
};

} // namespace wf
