/*
 * Offers scene queries and global physics settings as static functions, so callers need neither a
 * world object nor Bullet's headers. The world and collider types are only forward declared; code
 * that uses what GetWorld returns must include PhysicsWorld.h itself.
 */
#pragma once
// Game code's way into the physics of the current engine: queries, gravity and
// the layer matrix. Each call forwards to PhysicsWorld::Get().
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace wf {

class Collider;
class PhysicsWorld;

class Physics {
public:
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    // Everything but layer 2, "Ignore Raycast".
    static constexpr uint32_t DefaultRaycastLayers = ~(1u << 2);

    static std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction,
                                             float maxDistance = std::numeric_limits<float>::infinity(),
                                             uint32_t layerMask = DefaultRaycastLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                              float maxDistance = std::numeric_limits<float>::infinity(),
                                              uint32_t layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // Unlike the ray queries, this searches layer 2 as well unless a mask is passed. The result
    // holds plain pointers, which do not keep a collider alive.
    static std::vector<Collider*> OverlapSphere(const Vec3& centre, float radius, uint32_t layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

    // Metres per second squared.
    static Vec3 GetGravity();
    // A vector with a non-finite component is logged and dropped, and the old gravity stays.
    static void SetGravity(const Vec3& gravity);
    // The order of a and b does not matter. Passing false for ignore makes the pair collide again.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    static PhysicsWorld& GetWorld();
};

} // namespace wf
