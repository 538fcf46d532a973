/*
 * Takes the colliders that Blast::Sweep returns around the object's position, looks up an
 * explodable for each and sets it off, then spawns the effect at the same point.
 */
#include "game/damage/PropExploder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "game/core/IExplodeable.h"
#include "game/damage/Blast.h"

namespace wf {

void PropExploder::Explode() {
    const Vec3 centre = GetTransform().GetPosition();
    for (const Ref<Collider>& collider : Blast::Sweep(centre, destructionRadius, addedMask.bits)) {
        // Several colliders may lead to one target. IsExploded() is asked right before each call,
        // so a target that already reports itself exploded after an earlier collider is skipped.
        IExplodeable* target = FindOnTouched<IExplodeable>(collider.Get());
        if (target && !target->IsExploded()) target->Explode(&GetTransform());
    }
    Blast::SpawnEffect(explosionParticle, centre, nullptr, GetGameObject());
}

} // namespace wf

WF_COMPONENT(wf::PropExploder) {
    t.Field("destructionRadius", &wf::PropExploder::destructionRadius);
    t.Field("explosionParticle", &wf::PropExploder::explosionParticle);
    t.Field("addedMask", &wf::PropExploder::addedMask);
    t.Method("Explode", &wf::PropExploder::Explode);
}
