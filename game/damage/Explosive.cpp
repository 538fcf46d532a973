/*
 * Blows up once and passes the blast on to the explodable things around it. FixedUpdate samples
 * the body's speed, the contact handlers compare it with velocityValue when a damager is touched,
 * and Explode sweeps, sets off its targets and finishes with the shared push, effect and sound. A
 * chain is plain recursion: a target explosive's whole blast runs inside this loop, so the last
 * one reached finishes first.
 */
#include "game/damage/Explosive.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/damage/Blast.h"

namespace wf {

void Explosive::Start() {
    _rb.Reset(GetGameObject().GetComponent<Rigidbody>());
    if (!_rb)
        Log::Warning("'", GetGameObject().GetName(),
                     "': explosive has no Rigidbody on its object; touching damagers never sets it off");
}

void Explosive::FixedUpdate() { _speed.Sample(_rb.Get()); }

void Explosive::TouchedSomething(Collider* other) {
    if (!_rb || !FindOnTouched<IDamage>(other)) return;
    // Strict: touching a damager at exactly velocityValue does nothing, though
    // ExplosiveWithVelocity already kills a part at that speed.
    if (GetOwnSpeed() > velocityValue) Explode();
}

void Explosive::OnCollisionEnter(const Collision& collision) { TouchedSomething(collision.GetCollider()); }

void Explosive::OnTriggerEnter(Collider& other) { TouchedSomething(&other); }

void Explosive::Explode() {
    if (_isExploded) return;
    _isExploded = true;
    const Vec3 centre = GetTransform().GetPosition();
    const std::vector<Ref<Collider>> swept = Blast::Sweep(centre, destructionRadius, Physics::AllLayers);
    for (const Ref<Collider>& collider : swept) {
        if (!collider || collider == myCol) continue;
        IExplodeable* target = FindOnTouched<IExplodeable>(collider.Get());
        // myCol leaves out just one collider; another one that resolves to this same explosive is
        // caught by the identity test.
        if (target && target != this && !target->IsExploded()) target->Explode(&GetTransform());
    }
    Blast::Finish(GetGameObject(), swept, centre, destructionRadius, blastForce, blastLift, destructionVfx,
                  actionAfterBlast, dontDisableOnDestruction);
}

void Explosive::Explode(Transform*) {
    if (_calledTheExplodeMethod) return;
    _calledTheExplodeMethod = true;
    Explode();
}

} // namespace wf
