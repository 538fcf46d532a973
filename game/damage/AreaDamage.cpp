/*
 * Sets off one blast around the object, either from a contact, judged by the body's speed sampled
 * before the physics step, or through the bound methods. The blast first explodes the puppet parts
 * it sweeps, then hands the same swept list to Blast::Finish for the push, effect, sound and
 * follow-up calls.
 */
#include "game/damage/AreaDamage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "game/damage/Blast.h"
#include "game/puppets/DraggableProfile.h"

namespace wf {

void AreaDamage::FixedUpdate() { _speed.Sample(_rb.Get()); }

void AreaDamage::OnCollisionEnter(const Collision&) {
    // Strictly faster: with velocityValue 5, a hit at exactly 5 does nothing and one at 5.1 sets
    // it off.
    if (_rb && _speed.Of(_rb.Get()) > velocityValue) Explode();
}

void AreaDamage::Explode() {
    if (_isExploded) return;
    // Flagged before the sweep: nothing the blast sets off can start it again.
    _isExploded = true;
    const Vec3 centre = GetTransform().GetPosition();
    const std::vector<Ref<Collider>> swept = Blast::Sweep(centre, destructionRadius, Physics::AllLayers);
    for (const Ref<Collider>& collider : swept) {
        if (!collider || collider == myCol) continue;
        if (DraggableProfile* part = FindOnTouched<DraggableProfile>(collider.Get())) part->Explode(&GetTransform());
    }
    Blast::Finish(GetGameObject(), swept, centre, destructionRadius, blastForce, blastLift, destructionVfx,
                  actionAfterBlast, dontDisableOnDestruction);
}

// Keeps its own latch: after SetExploded(false) the plain Explode can blast again, while a second
// call here still returns at once.
void AreaDamage::Explode(Transform*) {
    if (_calledTheExplodeMethod) return;
    _calledTheExplodeMethod = true;
    Explode();
}

} // namespace wf

WF_COMPONENT(wf::AreaDamage) {
    t.Field("destructionRadius", &wf::AreaDamage::destructionRadius);
    t.Field("destructionVfx", &wf::AreaDamage::destructionVfx);
    t.Field("actionAfterBlast", &wf::AreaDamage::actionAfterBlast);
    t.Field("velocityValue", &wf::AreaDamage::velocityValue);
    t.Field("myCol", &wf::AreaDamage::myCol);
    t.Field("dontDisableOnDestruction", &wf::AreaDamage::dontDisableOnDestruction);
    t.Field("_rb", &wf::AreaDamage::_rb);
    t.Field("blastForce", &wf::AreaDamage::blastForce);
    t.Field("blastLift", &wf::AreaDamage::blastLift);
    t.Method("Explode", static_cast<void (wf::AreaDamage::*)()>(&wf::AreaDamage::Explode));
    // Both overloads are called Explode, so the cast picks the one taking a Transform* and a
    // second name keeps the two bindings apart.
    t.Method("ExplodeFrom", static_cast<void (wf::AreaDamage::*)(wf::Transform*)>(&wf::AreaDamage::Explode));
}
