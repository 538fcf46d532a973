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
// that bound bites). A body held by other joints (a ragdoll's forearm) brings
// the mass of everything jointed to it into that mass: the spring pulls the
// whole ragdoll, and the light forearm alone must not cap its stiffness.
// A spring with no slack (both distances 0: the web) is solved inside the
// world's solver, together with those joints, as a point constraint whose
// error reduction and damping reproduce that same backward-Euler step: it
// cannot overshoot however light the body and however heavy what hangs on it.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/physics/Joint.h"

class btRigidBody;
class btPoint2PointConstraint;
class btDiscreteDynamicsWorld;
struct btJointFeedback;

namespace wf {

class SpringJoint : public Joint {
public:
    SpringJoint();
    ~SpringJoint() override;

    // Newtons per metre of stretch beyond the range.
    float spring = 10.0f;
    // Newton-seconds per metre, on the anchors' separating speed beyond the range.
    float damper = 0.2f;
    // Metres: the slack range of the anchor distance.
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    // Metres the distance may stray outside the range before the spring acts.
    float tolerance = 0.025f;
    // Newtons: the most a spring with no slack pulls with along each axis (a
    // body held against a wall is not squeezed through it).
    float maxForce = std::numeric_limits<float>::infinity();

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
    // Kilograms jointed to `body` (its own mass included) through intact
    // joints other than springs; those joints go in `joints` if given.
    float JointedMass(const Rigidbody& body, std::vector<Joint*>* joints = nullptr) const;
    // The pin and the joints of what it holds get `passes` solver passes
    // this step; joints that no longer hang on it get the world's count back.
    void TightenHeldJoints(const std::vector<Joint*>& joints, int passes);
    void LoosenHeldJoints();
    // The no-slack spring as a point constraint for this step, for the
    // effective mass m (kilograms) the spring moves.
    void StepAsPin(btRigidBody& a, btRigidBody* b, float k, float c, float m, float dt);
    void RemovePin();

    // A heavy chain hanging on a light held part (a puppet on its forearm)
    // needs more solver passes than the world's to pull along as one. A part
    // carrying more than LightPartRatio times its own mass gets a tenth of
    // that ratio times the world's count (a forearm 40, an upper arm 30),
    // at most MaxPinnedPasses; heavier parts (the chest, the head) keep the
    // world's count. Only the held island pays for them.
    static constexpr float LightPartRatio = 15.0f;
    static constexpr int MaxPinnedPasses = 40;
    std::vector<Ref<Joint>> _tightened;

    std::unique_ptr<btPoint2PointConstraint> _pin;
    std::unique_ptr<btJointFeedback> _pinFeedback;
    btDiscreteDynamicsWorld* _pinWorld = nullptr;

    // The pair told to skip collisions with each other (enableCollision off).
    btRigidBody* _ignoringA = nullptr;
    btRigidBody* _ignoringB = nullptr;
    float _lastForce = 0.0f;
    float _lastDistance = 0.0f;
    bool _clampLogged = false;
    bool _badFieldsLogged = false;
};

} // namespace wf
