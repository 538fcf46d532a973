/*
 * Checks the part's speed first and its own second, and either is enough: with velocityValue 4, a
 * part at 4 triggers a resting explosive.
 */
#include "game/damage/ExplosiveWithVelocity.h"

#include "engine/reflect/Reflect.h"
#include "game/puppets/DraggableProfile.h"

namespace wf {

void ExplosiveWithVelocity::KillMethod(DraggableProfile& draggableProfile) {
    const bool fastPart = draggableProfile.GetSpeed() >= velocityValue;
    if (!fastPart && !(_rb && GetOwnSpeed() >= velocityValue)) return;
    draggableProfile.BreakTheRagDoll();
    Explode();
}

} // namespace wf

WF_COMPONENT(wf::ExplosiveWithVelocity) { wf::DescribeExplosive(t); }
