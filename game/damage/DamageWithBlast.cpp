/*
 * Breaks the puppet part that touches it when the Kills test passes, then spends itself through
 * Blast::SelfDestruct. That call deactivates the object, and the active check in KillMethod relies
 * on this to stop further kills. A missing effect only brings a warning in Start; the kill still
 * works.
 */
#include "game/damage/DamageWithBlast.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "game/damage/Blast.h"
#include "game/puppets/DraggableProfile.h"

namespace wf {

void DamageWithBlast::Start() {
    if (!destructionVfx)
        Log::Warning("'", GetGameObject().GetName(), "': DamageWithBlast.destructionVfx is not set; it vanishes unseen");
}

void DamageWithBlast::KillMethod(DraggableProfile& draggableProfile) {
    // Gone already: a second part of the same touch finds nothing left.
    if (!GetGameObject().IsActiveInHierarchy() || !Kills(draggableProfile)) return;
    draggableProfile.BreakTheRagDoll();
    Destroy();
}

// The object is deactivated, not freed, so KillMethod can still return through it.
void DamageWithBlast::Destroy() { Blast::SelfDestruct(GetGameObject(), destructionVfx); }

} // namespace wf

WF_COMPONENT(wf::DamageWithBlast) {
    t.Field("velocityValue", &wf::DamageWithBlast::velocityValue);
    t.Field("destructionVfx", &wf::DamageWithBlast::destructionVfx);
    t.Method("Destroy", &wf::DamageWithBlast::Destroy);
}
