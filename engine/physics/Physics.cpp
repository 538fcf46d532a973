/*
 * Looks the world up again on each call and keeps no state, so nothing here can hold on to an old
 * world. Queries go to the world itself, while gravity and the layer matrix go to its settings
 * object, which checks the input.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace wf {

std::optional<RaycastHit> Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                           uint32_t layerMask, QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& centre, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().OverlapSphere(centre, radius, layerMask, triggers);
}

Vec3 Physics::GetGravity() { return PhysicsWorld::Get().GetSettings().GetGravity(); }
void Physics::SetGravity(const Vec3& gravity) { PhysicsWorld::Get().GetSettings().SetGravity(gravity); }

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    // The settings store which pairs collide, the opposite sense, hence the negation here and in
    // the getter.
    PhysicsWorld::Get().GetSettings().SetLayerCollision(a, b, !ignore);
}

// A layer outside 0..31 reads as ignored, because the settings answer false for it.
bool Physics::GetIgnoreLayerCollision(int a, int b) { return !PhysicsWorld::Get().GetSettings().GetLayerCollision(a, b); }

PhysicsWorld& Physics::GetWorld() { return PhysicsWorld::Get(); }

} // namespace wf
