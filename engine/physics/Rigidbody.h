#pragma once
// A simulated body: one Bullet rigid body made of the colliders on its object
// and on child objects that have no body of their own. Its centre of mass and
// inertia come from those colliders (uniform density); with no solid collider
// it still moves but touches nothing.
//
// Who owns the pose: a dynamic body's pose is the simulation's, written back
// to its transform after each step in which it moved (or, with Interpolate,
// once per rendered frame); a kinematic body follows its transform. Setting
// the transform from code teleports either kind, keeping a dynamic body's
// velocity. Designer fields are plain and take effect at the next step.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btRigidBody;
class btCollisionShape;
class btCompoundShape;

namespace wf {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,          // newtons, spread over the next step
    Acceleration,   // metres per second squared over the next step, mass ignored
    Impulse,        // newton-seconds, at once
    VelocityChange, // metres per second, at once, mass ignored
};

// Per-axis freezes in world axes. A frozen position axis never moves under
// simulation (teleports still move it); frozen rotation axes stop turning.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

enum class RigidbodyInterpolation {
    None,        // the transform shows the pose of the last step
    Interpolate, // the transform shows a pose between the last two steps, for smooth motion at any frame rate
};

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    // Kilograms; clamped to 1e-7 .. 1e9 (logged).
    float mass = 1.0f;
    // Per second: each step scales the velocity by 1 / (1 + drag * dt).
    float drag = 0.0f;
    // Per second, as drag, for the angular velocity.
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    // Sweep fast bodies so they cannot tunnel through thin geometry.
    bool continuousCollision = true;
    // Radians per second.
    float maxAngularVelocity = 50.0f;

    // Metres per second / radians per second, world space.
    Vec3 GetVelocity() const;
    void SetVelocity(const Vec3& velocity);
    Vec3 GetAngularVelocity() const;
    void SetAngularVelocity(const Vec3& angularVelocity);
    // Velocity of a world point moving with the body, metres per second.
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;

    // The pose of the object's origin as simulated (not interpolated).
    Vec3 GetPosition() const;
    Quat GetRotation() const;
    // Teleport, now: the body and its transform jump; velocity is kept.
    void SetPosition(const Vec3& position);
    void SetRotation(const Quat& rotation);
    // Kinematic bodies travel there during the next step, pushing what they
    // meet with the velocity that takes; dynamic bodies teleport at the next step.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);
    // Where MovePosition has sent the body for the next step, else where it is.
    Vec3 GetMoveTarget() const { return _hasMoveTarget ? _movePosition : GetPosition(); }

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPosition, ForceMode mode = ForceMode::Force);
    // A blast at `centre`: the push points from the centre (lowered by
    // upwardsModifier metres, which lifts bodies) to the centre of mass and
    // falls off linearly with the distance from `centre`, reaching zero at
    // `radius` (no falloff when radius is 0). Nothing beyond the radius.
    void AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    // Centre of mass relative to the object's origin along its local axes
    // (metres, not scaled) / in world space.
    Vec3 GetCenterOfMass() const;
    Vec3 GetWorldCenterOfMass() const;
    // Principal moments, kilogram square metres, about the axes of GetInertiaTensorRotation (object-local).
    Vec3 GetInertiaTensor() const;
    Quat GetInertiaTensorRotation() const;

    // The colliders that make up the body (not its triggers), in shape order.
    const std::vector<Collider*>& GetColliders() const { return _solids; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class ContactTracker;
    friend class Joint;
    friend class SpringJoint;
    friend class ConfigurableJoint;

    // Designer fields as last applied to Bullet.
    struct Applied {
        float mass = -1.0f;
        float drag = -1.0f;
        float angularDrag = -1.0f;
        float maxAngularVelocity = -1.0f;
        bool useGravity = false;
        bool isKinematic = false;
        bool continuousCollision = false;
        RigidbodyConstraints constraints = RigidbodyConstraints::None;
        Vec3 gravity{0.0f};
        float fixedDeltaTime = 0.0f;
    };

    bool IsBuilt() const { return _body != nullptr; }
    // Rebuilds pending structure first, so calls right after AddComponent act on the body.
    btRigidBody* Body() const;
    btRigidBody* ReadBody() const;
    Vec3 ObjectToCom(const Vec3& p) const;

    // Bytes from the start of a Rigidbody that hold everything a step reads
    // or writes (the designer fields, then the private fields up to
    // _preCom), for the world's prefetching; checked when a body registers.
    static constexpr size_t StepStateBytes = 320;

    // What every step reads or writes comes first, packed together (after
    // the designer fields above): at hundreds of bodies each further cache
    // line a pass touches is one more wait on memory.
    PhysicsWorld* _world = nullptr;
    std::unique_ptr<btRigidBody> _body;
    bool _registered = false;
    bool _shapeDirty = true;
    bool _filterDirty = false;
    bool _inWorld = false;
    bool _hasMoveTarget = false;
    bool _followPending = false; // kinematic: an ancestor moved it during write-back
    bool _moved = false;         // the last step changed its pose
    bool _interpolationSettled = false;
    int32_t _savedIndex = -1;    // into the step's saved states; -1 when the step leaves it alone
    uint64_t _seenStamp = ~0ull; // transform change stamp last seen
    std::vector<Collider*> _triggers;
    Applied _applied;
    // Centre-of-mass frame in the object's local space: body pose = object pose * this.
    Vec3 _comPosition{0.0f};
    Quat _comRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Quat _comRotationInverse{1.0f, 0.0f, 0.0f, 0.0f}; // kept with _comRotation: every write-back needs it
    // Forces for the next step, world space: newtons and newton-metres.
    Vec3 _force{0.0f};
    Vec3 _torque{0.0f};
    // Saved before each step: what contacts report, and where a body that
    // went non-finite is put back.
    Vec3 _preVelocity{0.0f};
    Vec3 _preAngularVelocity{0.0f};
    Vec3 _preCom{0.0f};

    std::unique_ptr<btCompoundShape> _compound;
    std::unique_ptr<btCollisionShape> _placeholder;
    std::vector<Collider*> _solids;
    uint32_t _group = 0;
    uint32_t _mask = 0;
    Vec3 _unitInertia{0.4f, 0.4f, 0.4f}; // principal inertia per kilogram
    float _innerRadius = 0.0f;           // smallest inner radius of the solids, metres
    Vec3 _scale{1.0f};                   // lossy scale the shape was built for

    // Kept while the body is not simulated (disabled, or not built yet).
    Vec3 _pendingVelocity{0.0f};
    Vec3 _pendingAngularVelocity{0.0f};
    Vec3 _movePosition{0.0f};
    Quat _moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _nonFiniteLogged = false;
    bool _massLogged = false;

    int _depth = 0; // hierarchy depth, parents written before children
    // Interpolation: object-origin poses after the last two steps.
    Vec3 _prevPosition{0.0f}, _currPosition{0.0f};
    Quat _prevRotation{1.0f, 0.0f, 0.0f, 0.0f}, _currRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace wf
