/*
 * Joins a body to another body, or to the world, with a Bullet six-degree constraint that has
 * angular limits and a spring drive towards a target rotation. PreStep does the work before each
 * step: it captures the reference pose, rebuilds the constraint when settings change, and sends
 * the break threshold and drive. PostStep then checks whether the constraint broke. Setters only
 * store values and mark the drive dirty, so they take effect at the next PreStep.
 */
#include "engine/physics/ConfigurableJoint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace wf {

using bt::ToBt;
using bt::ToQuat;
using bt::ToVec3;

namespace {

// Highest swing about the middle Euler axis Bullet can measure (it needs |y| < 90 degrees).
constexpr float MaxSwing1 = 89.0f;

// The joint's axes as a rotation: X along `axis`, Y along the part of
// `secondary` orthogonal to it, Z completing a right-handed basis.
Quat AxesRotation(const Vec3& axis, const Vec3& secondary) {
    // An axis too short to normalise falls back to X, which avoids a division by zero.
    Vec3 x = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vec3(1, 0, 0);
    Vec3 y = secondary - x * glm::dot(x, secondary);
    // A secondary axis parallel to the first leaves nothing orthogonal, so a perpendicular is made
    // from a world axis that is not close to x: for x = (0, 1, 0) that is Z.
    if (glm::length(y) < 1e-6f) y = glm::cross(x, std::abs(x.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1));
    y = glm::normalize(y);
    glm::mat3 m;
    m[0] = x;
    m[1] = y;
    m[2] = glm::cross(x, y);
    return glm::normalize(glm::quat_cast(m));
}

} // namespace

ConfigurableJoint::ConfigurableJoint() = default;

ConfigurableJoint::~ConfigurableJoint() { Teardown(); }

void ConfigurableJoint::OnEnable() {
    // Forces the next PreStep to take the pose at that time as the new zero of the angles.
    _reference.valid = false;
    Joint::OnEnable();
}

void ConfigurableJoint::SetTargetRotation(const Quat& targetLocalRotation) {
    // A non-finite target is ignored and the previous one stays in force.
    if (!math::IsFinite(targetLocalRotation)) return;
    _targetRotation = glm::normalize(targetLocalRotation);
    _driveDirty = true;
}

void ConfigurableJoint::SetDrive(float spring, float damper) {
    driveSpring = spring;
    driveDamper = damper;
    _driveDirty = true;
}

Vec3 ConfigurableJoint::GetCurrentAngles() const {
    if (!_constraint) return Vec3(0.0f);
    // Bullet caches the angles, so they are refreshed from the bodies' current poses before being
    // read.
    _constraint->calculateTransforms();
    return Vec3(_constraint->getAngle(0), _constraint->getAngle(1), _constraint->getAngle(2)) * math::Rad2Deg;
}

ConfigurableJoint::Settings ConfigurableJoint::Raw() const {
    return {{lowTwistLimit, highTwistLimit, swing1Limit, swing2Limit}, lockPosition, enableCollision};
}

ConfigurableJoint::Settings ConfigurableJoint::Describe() const {
    Settings s;
    // A non-finite limit means no limit on that side. Reversed limits are swapped: 30 and -20
    // become -20 to 30.
    float lo = std::isfinite(lowTwistLimit) ? std::clamp(lowTwistLimit, -180.0f, 180.0f) : -180.0f;
    float hi = std::isfinite(highTwistLimit) ? std::clamp(highTwistLimit, -180.0f, 180.0f) : 180.0f;
    if (lo > hi) std::swap(lo, hi);
    s.limits[0] = lo;
    s.limits[1] = hi;
    s.limits[2] = std::isfinite(swing1Limit) ? std::clamp(swing1Limit, 0.0f, MaxSwing1) : MaxSwing1;
    s.limits[3] = std::isfinite(swing2Limit) ? std::clamp(swing2Limit, 0.0f, 180.0f) : 180.0f;
    s.lockPosition = lockPosition;
    s.enableCollision = enableCollision;
    return s;
}

void ConfigurableJoint::PreStep(Rigidbody& own, Rigidbody* other, float dt) {
    const Vec3 connected = GetResolvedConnectedAnchor();
    Reference& r = _reference;
    if (!r.valid || r.other != other || r.axis != axis || r.secondaryAxis != secondaryAxis || r.anchor != anchor ||
        r.connectedAnchor != connected) {
        // (Re)configured: the current relative pose becomes the zero of every angle.
        Teardown();
        r.valid = true;
        r.other = other;
        r.axis = axis;
        r.secondaryAxis = secondaryAxis;
        r.anchor = anchor;
        r.connectedAnchor = connected;
        r.frameOwn = AxesRotation(axis, secondaryAxis);
        const Quat ownRotation = own.GetRotation();
        // This is our joint frame as seen from the other body, or from the world without one. Both
        // frames coincide at this moment, so every angle starts at zero.
        r.frameOther = glm::normalize(other ? glm::inverse(other->GetRotation()) * ownRotation * r.frameOwn
                                            : ownRotation * r.frameOwn);
    }
    // Limits that read as when the constraint was built describe the same
    // settings; only a change needs them described again.
    if (_constraint && !(_describedFrom == Raw()) && !(Describe() == _settings)) Teardown();
    // Build makes nothing without a world or a Bullet body; the step is then skipped and tried
    // again next time.
    if (!_constraint) Build(own, other);
    if (!_constraint) return;
    // Bullet compares impulses, so the force is multiplied by the step: 500 N over 0.02 s is 10 N
    // s. A non-finite force never breaks the joint.
    const float limit = std::isfinite(breakForce) ? std::max(0.0f, breakForce) * dt : SIMD_INFINITY;
    // Sent only when it changes: the constraint is cold by now, and Bullet
    // never changes the threshold itself.
    if (!_breakImpulseSent || limit != _sentBreakImpulse) {
        _constraint->setBreakingImpulseThreshold(limit);
        _sentBreakImpulse = limit;
        _breakImpulseSent = true;
    }
    // The drive fields are public and may be written without SetDrive, so they are compared with
    // the values last applied.
    if (driveSpring != _appliedSpring || driveDamper != _appliedDamper) _driveDirty = true;
    if (_driveDirty) ApplyDrive();
}

void ConfigurableJoint::Build(Rigidbody& own, Rigidbody* other) {
    PhysicsWorld* world = GetWorld();
    if (!world || !own._body) return;
    _settings = Describe();
    _describedFrom = Raw();
    if (swing1Limit > MaxSwing1 && !_limitLogged) {
        Log::Warning("physics: joint on '", GetGameObject().GetName(), "' asks for swing1Limit ", swing1Limit,
                     " degrees; it is held at ", MaxSwing1);
        _limitLogged = true;
    }
    const Reference& r = _reference;
    btRigidBody& bodyB = *own._body;
    // Our body is B and the other is A, so the angles measure our rotation relative to the other
    // side.
    btRigidBody& bodyA = other ? *other->_body : btTypedConstraint::getFixedBody();
    // Bullet places a body at its centre of mass, so the object-space joint frame and the scaled
    // anchor are converted to that frame.
    const btTransform frameB(ToBt(glm::normalize(glm::inverse(own._comRotation) * r.frameOwn)),
                             ToBt(own.ObjectToCom(r.anchor * own.GetTransform().GetLossyScale())));
    btTransform frameA;
    if (other) {
        frameA = btTransform(ToBt(glm::normalize(glm::inverse(other->_comRotation) * r.frameOther)),
                             ToBt(other->ObjectToCom(r.connectedAnchor * other->GetTransform().GetLossyScale())));
    } else {
        frameA = btTransform(ToBt(r.frameOther), ToBt(r.connectedAnchor));
    }
    // The rotation order must match the Euler split in ApplyDrive, or the drive would aim at the
    // wrong angles.
    _constraint = std::make_unique<btGeneric6DofSpring2Constraint>(bodyA, bodyB, frameA, frameB, RO_XYZ);
    if (_settings.lockPosition) {
        _constraint->setLinearLowerLimit(btVector3(0, 0, 0));
        _constraint->setLinearUpperLimit(btVector3(0, 0, 0));
        // Bullet's default (0.2) lets a fast limb pull centimetres off its pin.
        for (int axis = 0; axis < 3; ++axis) _constraint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
    } else {
        _constraint->setLinearLowerLimit(btVector3(1, 1, 1)); // lower above upper: free
        _constraint->setLinearUpperLimit(btVector3(-1, -1, -1));
    }
    const float* l = _settings.limits;
    const bool freeTwist = l[0] <= -180.0f && l[1] >= 180.0f;
    const bool freeSwing2 = l[3] >= 180.0f;
    const float d = math::Deg2Rad;
    // A lower limit above the upper one frees that axis, hence 1 and -1. Otherwise degrees become
    // radians: a swing of 45 gives -0.785 to 0.785.
    _constraint->setAngularLowerLimit(btVector3(freeTwist ? 1.0f : l[0] * d, -l[2] * d, freeSwing2 ? 1.0f : -l[3] * d));
    _constraint->setAngularUpperLimit(btVector3(freeTwist ? -1.0f : l[1] * d, l[2] * d, freeSwing2 ? -1.0f : l[3] * d));
    // Bullet's flag turns collisions between the linked bodies off, so the setting is negated.
    world->_world->addConstraint(_constraint.get(), !_settings.enableCollision);
    _constraintWorld = world->_world.get();
    WatchConstraint(_constraint.get());
    // A new constraint carries neither drive nor break threshold, so both are marked to be sent
    // again.
    _driveDirty = true;
    _breakImpulseSent = false;
    bodyB.activate(true);
}

void ConfigurableJoint::ApplyDrive() {
    if (!_constraint) return;
    // The target as Bullet measures it: the rotation from the other side's
    // joint frame to ours when this object sits at the target.
    const Quat measured = glm::normalize(glm::inverse(_reference.frameOther) * _targetRotation * _reference.frameOwn);
    // Springs act on each Euler axis separately, so the target is split into three angles. A
    // target equal to the relative rotation captured in PreStep gives three zeros.
    btVector3 angles;
    btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(ToBt(measured)), angles);
    const float spring = std::isfinite(driveSpring) ? std::max(0.0f, driveSpring) : 0.0f;
    const float damper = std::isfinite(driveDamper) ? std::max(0.0f, driveDamper) : 0.0f;
    const bool on = spring > 0.0f || damper > 0.0f;
    // Axes 3 to 5 are the angular ones; 0 to 2 are linear and get no spring.
    for (int i = 0; i < 3; ++i) {
        _constraint->enableSpring(3 + i, on);
        _constraint->setStiffness(3 + i, spring);
        _constraint->setDamping(3 + i, damper);
        _constraint->setEquilibriumPoint(3 + i, angles[i]);
    }
    _appliedSpring = driveSpring;
    _appliedDamper = driveDamper;
    _driveDirty = false;
    _constraint->getRigidBodyB().activate(true);
    // Zero inverse mass marks a body the solver cannot move, such as the fixed one, so it is not
    // woken.
    if (_constraint->getRigidBodyA().getInvMass() > 0) _constraint->getRigidBodyA().activate(true);
}

void ConfigurableJoint::PostStep(float) {
    // Bullet disables a constraint whose impulse reaches the threshold, and that is how a break is
    // noticed.
    if (_constraint && !_constraint->isEnabled()) {
        Log::Info("physics: joint on '", GetGameObject().GetName(), "' broke");
        MarkBroken();
    }
}

void ConfigurableJoint::Teardown() {
    if (!_constraint) return;
    // The Bullet world keeps a raw pointer, so the constraint must leave it before being
    // destroyed.
    if (_constraintWorld) _constraintWorld->removeConstraint(_constraint.get());
    WatchConstraint(nullptr);
    _constraint.reset();
    _constraintWorld = nullptr;
}

void ConfigurableJoint::ReleaseBody(const btRigidBody* body) {
    // The constraint refers to both bodies and must not outlive either. The reference pose is
    // kept, so a rebuild with unchanged settings keeps the same zero angles.
    if (_constraint && (&_constraint->getRigidBodyA() == body || &_constraint->getRigidBodyB() == body)) Teardown();
}

} // namespace wf
