#pragma once
// What a contact begin or end tells each of the two objects: the other side
// (collider, body, object), the contact points and how fast things moved.
// Velocities are those saved before the step that found the contact: after
// it the solver has already taken the impact speed out.
//
// Pointers read nullptr once their target has been destroyed (the references
// are weak), so an end event about a destroyed object is still safe to read.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace wf {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vec3 point{0.0f};      // world, metres: midway between the two surfaces
    Vec3 normal{0.0f};     // world, unit: from the other collider towards this one
    float separation = 0;  // metres; negative while the two overlap
};

class Collision {
public:
    // The other side.
    Collider* GetCollider() const { return _other.Get(); }
    Rigidbody* GetRigidbody() const { return _otherBody.Get(); }
    // The other collider's own object.
    GameObject* GetGameObject() const;
    // The other body's transform, or the other collider's when it is static.
    Transform* GetTransform() const;

    // This side.
    Collider* GetThisCollider() const { return _self.Get(); }
    Rigidbody* GetThisRigidbody() const { return _selfBody.Get(); }

    // Empty for a contact end.
    const std::vector<ContactPoint>& GetContacts() const { return _contacts; }
    // Metres per second, before the step: our point velocity minus the
    // other's at the first contact point (the closing speed, with direction).
    const Vec3& GetRelativeVelocity() const { return _relativeVelocity; }
    // Metres per second, before the step: the linear velocity of our body
    // and of the other's (zero for static colliders).
    const Vec3& GetVelocity() const { return _velocity; }
    const Vec3& GetOtherVelocity() const { return _otherVelocity; }

private:
    friend class ContactTracker;

    Ref<Collider> _self, _other;
    Ref<Rigidbody> _selfBody, _otherBody;
    std::vector<ContactPoint> _contacts;
    Vec3 _relativeVelocity{0.0f};
    Vec3 _velocity{0.0f};
    Vec3 _otherVelocity{0.0f};
};

} // namespace wf
