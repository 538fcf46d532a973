/*
 * Compares a touching part's speed with velocityValue first, then the damager's own speed, which
 * is sampled from its body on each physics step.
 */
#include "game/damage/SimpleDamage.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "game/puppets/DraggableProfile.h"

namespace wf {

// The body is looked up once; without one, only the part's speed can kill.
void SimpleDamage::Awake() { _rb.Reset(GetGameObject().GetComponent<Rigidbody>()); }

void SimpleDamage::FixedUpdate() { _speed.Sample(_rb.Get()); }

bool SimpleDamage::Kills(const DraggableProfile& part) const {
    if (part.GetSpeed() > velocityValue) return true;
    // A swinging blade kills a puppet standing still.
    return _rb && _speed.Of(_rb.Get()) > velocityValue;
}

void SimpleDamage::KillMethod(DraggableProfile& draggableProfile) {
    if (Kills(draggableProfile)) draggableProfile.BreakTheRagDoll();
}

} // namespace wf

WF_COMPONENT(wf::SimpleDamage) { t.Field("velocityValue", &wf::SimpleDamage::velocityValue); }
