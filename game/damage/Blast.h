#pragma once
// What every blast and damager of the game shares: finding the component a
// touched or swept collider stands for, the sweep of a blast sphere, the push
// that throws loose bodies out of it, its effect copy and its sound.
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/DesignerEvent.h"
#include "game/core/ColliderLookup.h"

namespace wf {

class Transform;

class Blast {
public:
    // Every collider overlapping the sphere (triggers included), in the
    // physics world's order, as weak references: what one blast sets off may
    // deactivate or destroy what a later entry names.
    static std::vector<Ref<Collider>> Sweep(const Vec3& centre, float radius, uint32_t layerMask);

    // Throws every loose (non-kinematic) body among the swept colliders that
    // is not itself explodable away from the centre, each body once however many of its colliders were
    // swept. impulse: newton-seconds at the centre, falling off to 0 at the
    // radius; lift: metres the push's origin is lowered, which tips bodies up.
    static void Push(const std::vector<Ref<Collider>>& swept, const Vec3& centre, float radius, float impulse,
                     float lift);

    // A copy of the effect at `position` with no rotation, under `parent`
    // (none: the top of the scene), its particles playing. The copy removes
    // itself once its particles and flashes are over (SpawnedEffect).
    // Returns the copy, or nullptr when there is no effect or it failed to
    // load (logged with `owner`'s name).
    static GameObject* SpawnEffect(const AssetRef<Prefab>& effect, const Vec3& position, Transform* parent,
                                   const GameObject& owner);

    // The end of a blast over `swept`: the push, the effect (not re-parented),
    // the sound, the designer's after-blast calls, and the owner deactivated
    // unless it stays.
    static void Finish(GameObject& owner, const std::vector<Ref<Collider>>& swept, const Vec3& centre, float radius,
                       float impulse, float lift, const AssetRef<Prefab>& effect, const DesignerEvent& after,
                       bool stayActive);

    // A damager used up by a kill: its effect under its own parent, the
    // sound, and the damager gone.
    static void SelfDestruct(GameObject& owner, const AssetRef<Prefab>& effect);

    // The one-shot "Explosion", when the gameplay scene has its audio manager.
    static void PlayExplosionSound();

    static constexpr const char* ExplosionSound = "Explosion";
};

} // namespace wf
