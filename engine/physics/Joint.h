#pragma once
// Common ground of the joints: a joint ties the Rigidbody on its own object to
// `connectedBody` (or to a fixed point in the world when that is empty) at a
// pair of anchors. A broken joint stays broken; disabling one takes it out of
// the simulation until it is enabled again. Fields are read at each step.
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class btRigidBody;
class btTypedConstraint;

namespace wf {

class PhysicsWorld;
class Rigidbody;

class Joint : public Component {
public:
    ~Joint() override;

    Ref<Rigidbody> connectedBody;
    // Metres, in this object's local space.
    Vec3 anchor{0.0f, 0.0f, 0.0f};
    // Metres, in the connected body's object space; world space without a connected body.
    Vec3 connectedAnchor{0.0f, 0.0f, 0.0f};
    // Place connectedAnchor where anchor is whenever the connected body is
    // (re)assigned, so the joint starts at rest.
    bool autoConfigureConnectedAnchor = true;
    // Newtons; the joint breaks when it must pull harder than this.
    float breakForce = std::numeric_limits<float>::infinity();
    // Let the two bodies collide with each other.
    bool enableCollision = false;

    // The Rigidbody on this joint's object, or nullptr.
    Rigidbody* GetBody() const;
    bool IsBroken() const { return _broken; }
    // Breaks it now, for good (the ragdoll tears muscles loose this way).
    void Break();
    // World positions of the two anchors as simulated, metres.
    Vec3 GetWorldAnchor() const;
    Vec3 GetWorldConnectedAnchor() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

    // Called by the world once per step before the simulation runs, with both
    // bodies built. `own` is never null; `other` is null for a world anchor.
    virtual void PreStep(Rigidbody& own, Rigidbody* other, float dt) = 0;
    // After the step: the joint may break itself here.
    virtual void PostStep(float /*dt*/) {}
    // Drop everything built on the bodies.
    virtual void Teardown() {}
    // `body` is about to be rebuilt or freed: drop whatever refers to it.
    virtual void ReleaseBody(const btRigidBody* body) = 0;

    // The Bullet constraint a joint kind steps with, if any, for the world
    // to look at after each step: while it is enabled, PostStep has nothing
    // to do and is not called (kinds that break in PostStep by themselves
    // leave it null).
    void WatchConstraint(const btTypedConstraint* constraint) { _watched = constraint; }

    // Solver passes over `joint`'s watched constraint each step; -1 for the
    // world's own count.
    static void SetSolverPasses(const Joint& joint, int passes);

    // connectedAnchor as the joint uses it: auto-configured or as set.
    Vec3 GetResolvedConnectedAnchor() const { return _resolvedConnectedAnchor; }
    void MarkBroken();
    PhysicsWorld* GetWorld() const { return _world; }

private:
    friend class PhysicsWorld;

    // Re-resolves the connected anchor when the connected body changed.
    void Configure(Rigidbody& own, Rigidbody* other);

    PhysicsWorld* _world = nullptr;
    mutable Ref<Rigidbody> _cachedBody;
    bool _registered = false;
    bool _broken = false;
    const btTypedConstraint* _watched = nullptr;
    bool _configured = false;
    const Rigidbody* _configuredOther = nullptr;
    Vec3 _configuredAnchorField{0.0f};
    Vec3 _configuredConnectedField{0.0f};
    Vec3 _resolvedConnectedAnchor{0.0f};
    bool _missingBodyLogged = false;
};

} // namespace wf
