#pragma once
// Fires its event once, the first frame the watched object's pitch (local
// Euler X, 0..360) is at most half a degree above the target angle. One-sided
// on purpose: any smaller angle fires too.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/DesignerEvent.h"

namespace wf {

class Transform;

class AngleCheck : public Component {
public:
    static constexpr float Tolerance = 0.5f; // degrees

    // ---- designer-set ----
    Ref<Transform> targetTransform;
    float targetAngle = 0.0f; // degrees
    DesignerEvent actionToTake;

    void LateUpdate() override;
    bool HasCrossed() const { return _hasCrossedTheThreshold; }

private:
    bool _hasCrossedTheThreshold = false;
};

} // namespace wf
