#pragma once
// Keeps one object's local position inside a box, axis by axis, every frame.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace wf {

class Transform;

class PositionClamp : public Component {
public:
    // ---- designer-set ----
    Ref<Transform> targetTransform;
    Vec3 minPosition{0.0f}; // local, metres
    Vec3 maxPosition{0.0f};

    void Update() override;
};

} // namespace wf
