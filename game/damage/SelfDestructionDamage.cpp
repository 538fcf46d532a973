#include "game/damage/SelfDestructionDamage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "game/damage/Blast.h"
#include "game/puppets/DraggableProfile.h"

namespace wf {

void SelfDestructionDamage::Start() {
    if (!destructionVfx)
        Log::Warning("'", GetGameObject().GetName(),
                     "': SelfDestructionDamage.destructionVfx is not set; it vanishes unseen");
}

void SelfDestructionDamage::KillMethod(DraggableProfile& draggableProfile) {
    // Several parts may touch it in the step that sets it off: it kills and
    // blows up for the first only.
    if (!GetGameObject().IsActiveInHierarchy()) return;
    draggableProfile.BreakTheRagDoll();
    Blast::SelfDestruct(GetGameObject(), destructionVfx);
}

} // namespace wf

WF_COMPONENT(wf::SelfDestructionDamage) {
    t.Field("destructionVfx", &wf::SelfDestructionDamage::destructionVfx);
    t.Field("velocityValue", &wf::SelfDestructionDamage::velocityValue);
}
