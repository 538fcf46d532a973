#pragma once
// A spring between two anchors that acts only while their distance is outside
// [minDistance - tolerance, maxDistance + tolerance]: a slack rope inside, a
// damped spring beyond. The web uses it with a kinematic anchor moved every
// frame by game code.
//
// Invariant: stable and never adding energy for any spring and damper the level
// data gives. The force is our own, not a Bullet constraint: each step solves
// the spring-damper along the anchor line implicitly (backward Euler) for the
// pair's effective mass at the anchors, which bounds the effective stiffness by
// m/dt^2 and the damping by m/dt whatever the designer set (logged once when
// that bound bites).
#include <cstdint>

#include "engine/physics/Joint.h"

class btRigidBody;

namespace wf {

class SpringJoint : public Joint {
public:
    // Newtons per metre of stretch beyond the range.
    float spring = 10.0f;
    // Newton-seconds per metre, on the anchors' separating speed beyond the range.
    float damper = 0.2f;
    // Metres: the slack range of the anchor distance.
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    // Metres the distance may stray outside the range before the spring acts.
    float tolerance = 0.025f;

    // Newtons the spring pulled with in the last step (positive pulls together).
    float GetCurrentForce() const { return _lastForce; }
    // Metres between the two anchors at the start of the last step.
    float GetCurrentDistance() const { return _lastDistance; }

protected:
    void PreStep(Rigidbody& own, Rigidbody* other, float dt) override;
    void PostStep(float dt) override;
    void Teardown() override;
    void ReleaseBody(const btRigidBody* body) override;

private:
    // The pair told to skip collisions with each other (enableCollision off).
    btRigidBody* _ignoringA = nullptr;
    btRigidBody* _ignoringB = nullptr;
    float _lastForce = 0.0f;
    float _lastDistance = 0.0f;
    bool _clampLogged = false;
    bool _badFieldsLogged = false;
};

} // namespace wf
