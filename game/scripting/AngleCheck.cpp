/*
 * Compares a watched object's pitch with a target in each LateUpdate and invokes a designer event
 * once.
 */
#include "game/scripting/AngleCheck.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace wf {

void AngleCheck::LateUpdate() {
    const Transform* watched = targetTransform.Get();
    if (_hasCrossedTheThreshold || !watched) return;
    // The difference is signed: with a target of 30, 31 waits while 30.5 and 10 both fire.
    if (watched->GetLocalEulerAngles().x - targetAngle > Tolerance) return;
    // Set before the event, so it latches even when no action is bound.
    _hasCrossedTheThreshold = true;
    if (actionToTake.HasCalls()) actionToTake.Invoke();
}

} // namespace wf

WF_COMPONENT(wf::AngleCheck) {
    t.Field("targetTransform", &wf::AngleCheck::targetTransform);
    t.Field("targetAngle", &wf::AngleCheck::targetAngle);
    t.Field("actionToTake", &wf::AngleCheck::actionToTake);
}
