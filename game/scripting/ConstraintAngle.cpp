/*
 * Clamps the Z Euler angle of a target transform each frame, writing back only when a limit was
 * crossed.
 */
#include "game/scripting/ConstraintAngle.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace wf {

void ConstraintAngle::Update() {
    Transform* t = targetTransform.Get();
    if (!t) return;
    Vec3 angles = t->GetLocalEulerAngles();
    // With limits 30 and 90, an angle of 10 becomes 30 and 120 becomes 90.
    if (angles.z < minMaxAngle.x) angles.z = minMaxAngle.x;
    else if (angles.z > minMaxAngle.y) angles.z = minMaxAngle.y;
    else return;
    t->SetLocalEulerAngles(angles);
}

} // namespace wf

WF_COMPONENT(wf::ConstraintAngle) {
    t.Field("minMaxAngle", &wf::ConstraintAngle::minMaxAngle);
    t.Field("targetTransform", &wf::ConstraintAngle::targetTransform);
}
