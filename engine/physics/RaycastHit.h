#pragma once
// Results and options of the physics queries (Physics::Raycast and friends).
#include "engine/core/Math.h"

namespace wf {

class Collider;
class Rigidbody;
class Transform;

// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction {
    Collide, // triggers are hit like any collider
    Ignore,  // triggers are passed through
};

struct RaycastHit {
    Vec3 point{0.0f};        // world, metres
    Vec3 normal{0.0f};       // world, unit: the surface normal, facing the ray
    float distance = 0.0f;   // metres from the ray's origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the body the collider moves with, or nullptr
    Transform* transform = nullptr; // that body's transform, else the collider's
};

} // namespace wf
