#pragma once
// Fires its event once, the first frame the watched object's local height is
// within threshold of the target height (X and Z play no part).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reflect/DesignerEvent.h"

namespace wf {

class Transform;

class PositionCheck : public Component {
public:
    // ---- designer-set ----
    Ref<Transform> targetTransform;
    Vec3 positionToCheck{0.0f}; // only Y is read
    float threshold = 0.0f;     // metres
    DesignerEvent actionToTake;

    void LateUpdate() override;
    bool HasCrossed() const { return _hasCrossedTheThreshold; }

private:
    bool _hasCrossedTheThreshold = false;
};

} // namespace wf
