/*
 * Returns the owner of the collider that a physics raycast through the screen point reports.
 */
#include "tools/overlay/ObjectPicker.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"

namespace wf {

GameObject* ObjectPicker::Pick(PhysicsWorld& world, const Camera& camera, Vec2 screen) {
    const Ray ray = camera.ScreenPointToRay(screen);
    // The ray reaches as far as the far clip distance, and all 32 mask bits are set to leave no
    // layer out.
    const auto hit = world.Raycast(ray.origin, ray.direction, camera.farClipPlane, 0xFFFFFFFFu,
                                   QueryTriggerInteraction::Collide);
    return hit && hit->collider ? &hit->collider->GetGameObject() : nullptr;
}

} // namespace wf
