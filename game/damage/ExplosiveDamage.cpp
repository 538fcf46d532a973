/*
 * Breaks the part before blasting, with no test of speed; Explode's own latch lets later touches
 * break parts without a second blast.
 */
#include "game/damage/ExplosiveDamage.h"

#include "engine/reflect/Reflect.h"
#include "game/puppets/DraggableProfile.h"

namespace wf {

void ExplosiveDamage::KillMethod(DraggableProfile& draggableProfile) {
    draggableProfile.BreakTheRagDoll();
    Explode();
}

} // namespace wf

WF_COMPONENT(wf::ExplosiveDamage) { wf::DescribeExplosive(t); }
