/*
 * Registers a collider with the physics world on enable and removes it on disable, or on
 * destruction if it is still registered. Centre and rotation queries both ask the world for the
 * pose.
 */
#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/physics/PhysicsWorld.h"

namespace wf {

Collider::Collider() = default;

Collider::~Collider() {
    if (_registered && _world) _world->RemoveCollider(*this);
}

void Collider::OnEnable() { PhysicsWorld::Get().AddCollider(*this); }

void Collider::OnDisable() {
    if (_world) _world->RemoveCollider(*this);
}

Vec3 Collider::GetWorldCenter() const {
    Vec3 position;
    Quat rotation;
    PhysicsWorld::ColliderPose(*this, position, rotation);
    return position;
}

Quat Collider::GetWorldRotation() const {
    Vec3 position;
    Quat rotation;
    PhysicsWorld::ColliderPose(*this, position, rotation);
    return rotation;
}

} // namespace wf
