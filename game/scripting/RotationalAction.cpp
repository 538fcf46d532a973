/*
 * Tweens its object's local rotation to fixed angles, with no latch against repeated calls.
 */
#include "game/scripting/RotationalAction.h"

#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"

namespace wf {

void RotationalAction::PerformAction() {
    // Going from 350 to 10 degrees turns 20 degrees, not 340.
    Tweens::LocalRotate(GetTransform(), targetRotation, TurnSeconds, RotateMode::Fast).SetEase(Ease::Linear);
}

} // namespace wf

WF_COMPONENT(wf::RotationalAction) {
    t.Field("targetRotation", &wf::RotationalAction::targetRotation);
    t.Method("PerformAction", &wf::RotationalAction::PerformAction);
}
