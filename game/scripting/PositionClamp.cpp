/*
 * Clamps a transform's local position between two corners, each axis on its own.
 */
#include "game/scripting/PositionClamp.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace wf {

void PositionClamp::Update() {
    Transform* t = targetTransform.Get();
    if (!t) return;
    Vec3 p = t->GetLocalPosition();
    for (int axis = 0; axis < 3; ++axis) {
        // With limits 0 and 5, a coordinate of -1 becomes 0 and 7 becomes 5.
        if (p[axis] < minPosition[axis]) p[axis] = minPosition[axis];
        else if (p[axis] > maxPosition[axis]) p[axis] = maxPosition[axis];
    }
    // The transform still holds the unclamped position here, so an object already inside the box
    // is not written.
    if (p != t->GetLocalPosition()) t->SetLocalPosition(p);
}

} // namespace wf

WF_COMPONENT(wf::PositionClamp) {
    t.Field("targetTransform", &wf::PositionClamp::targetTransform);
    t.Field("minPosition", &wf::PositionClamp::minPosition);
    t.Field("maxPosition", &wf::PositionClamp::maxPosition);
}
