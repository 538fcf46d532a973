#pragma once
// The volume of an object for collisions, triggers and queries. A collider
// belongs to the nearest enabled Rigidbody on its own object or above it
// (then it is one shape of that body's compound and moves with it); with no
// body above it, it is static collision geometry that follows its transform
// when level code moves it. A trigger reports overlaps and never pushes.
//
// The collider's layer is its object's layer, read at each step. Designer
// fields are plain and may change at any time: the world compares them with
// the shape it built at the next step and rebuilds when they differ.
// Sizes are scaled by the object's world (lossy) scale.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btCollisionShape;
class btCollisionObject;

namespace wf {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    // Metres, in the object's local space (scaled with it).
    Vec3 center{0.0f, 0.0f, 0.0f};
    bool isTrigger = false;
    // Coulomb friction coefficient, 0 and up; a contact uses the average of both colliders.
    float friction = 0.6f;
    // Restitution 0 (no bounce) .. 1 (elastic); a contact uses the average of both colliders.
    float bounciness = 0.0f;

    // The body this collider moves with, or nullptr when it is static. As of
    // the world's last look (each step and each query).
    Rigidbody* GetAttachedRigidbody() const { return _body; }
    // Creation order within the world, from 1; 0 before the collider was first enabled.
    uint32_t GetId() const { return _id; }
    // The shape's centre and rotation in world space as the physics sees them.
    Vec3 GetWorldCenter() const;
    Quat GetWorldRotation() const;

    // Shape parameters in world units (sizes already scaled). Subclasses
    // compute them from their fields and the lossy scale.
    struct Dimensions {
        Vec3 halfExtents{0.0f};   // box: half size per axis
        float radius = 0.0f;      // sphere and capsule
        float halfHeight = 0.0f;  // capsule: half the distance between its cap centres
        int axis = 1;             // capsule: 0 = X, 1 = Y, 2 = Z
    };
    // As of the shape last built (what the physics sees; debug drawing reads it).
    const Dimensions& GetDimensions() const { return _dims; }

protected:
    // Writes the designer fields that define the shape (beyond center) into
    // `key`; a change in any of them rebuilds the shape.
    virtual void GetShapeKey(float key[4]) const = 0;
    // World-unit dimensions for this lossy scale; false (with a logged reason)
    // when the fields cannot make a shape.
    virtual bool ComputeDimensions(const Vec3& lossyScale, Dimensions& out) const = 0;
    virtual std::unique_ptr<btCollisionShape> MakeShape(const Dimensions& d) const = 0;
    // Queries in the shape's own frame (centre at the origin).
    // Ray: `dir` is unit; returns the entry distance in [0, maxDistance] and
    // the outward normal. A ray that starts inside the shape does not hit it.
    virtual bool RayLocal(const Vec3& origin, const Vec3& dir, float maxDistance, float& distance, Vec3& normal) const = 0;
    virtual bool OverlapsSphereLocal(const Vec3& centre, float radius) const = 0;
    // Cubic metres; weights a compound body's mass between its colliders.
    virtual float GetVolume() const = 0;
    // Radius of the largest sphere about the centre that fits inside: the
    // swept sphere of continuous collision detection.
    virtual float GetInnerRadius() const = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class ContactTracker;

    // What the current shape was built from.
    struct Built {
        float key[4] = {0, 0, 0, 0};
        Vec3 center{0.0f};
        Vec3 scale{1.0f};
        bool isTrigger = false;
        bool valid = false;
    };

    PhysicsWorld* _world = nullptr;
    uint32_t _id = 0;
    bool _registered = false;
    int _layer = 0;                  // as applied to the filter
    Rigidbody* _body = nullptr;      // attached body, as resolved
    bool _triggerApplied = false;    // isTrigger as applied
    Built _built;
    Dimensions _dims;
    std::unique_ptr<btCollisionShape> _shape;
    // Own collision object: static geometry, or a trigger (static or following its body).
    std::unique_ptr<btCollisionObject> _object;
    // Shape pose relative to the attached body's centre-of-mass frame.
    Vec3 _localPosition{0.0f};
    Quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Shape pose relative to the attached body's object, used to notice a child collider moving inside its body.
    Vec3 _relPosition{0.0f};
    Quat _relRotation{1.0f, 0.0f, 0.0f, 0.0f};
    uint64_t _seenStamp = ~0ull;
};

} // namespace wf
