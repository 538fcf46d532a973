#pragma once
// A ragdoll muscle: a Bullet 6-DOF spring joint (btGeneric6DofSpring2Constraint,
// the most stable of Bullet's joints for driven chains) that pins the anchors
// together and limits the rotation of this body relative to the connected one
// by twist (about `axis`) and two swings (about `secondaryAxis` and their
// cross product). An angular drive pulls towards a target rotation with a
// spring and a damper; the ragdoll sets the target and strength every step.
//
// Angles are measured from the pose the bodies had when the joint was built
// (enabled, or connected to a new body): there all angles are zero. Bullet
// measures the swings as XYZ Euler angles, so swing1 cannot reach 90 degrees.
// Limits and axes are read each step; a change rebuilds the constraint.
#include <memory>

#include "engine/core/Math.h"
#include "engine/physics/Joint.h"

class btGeneric6DofSpring2Constraint;
class btDiscreteDynamicsWorld;

namespace wf {

class ConfigurableJoint : public Joint {
public:
    ConfigurableJoint();
    ~ConfigurableJoint() override;

    // Twist axis and swing-1 axis, this object's local space (need not be unit
    // or exactly orthogonal; the swing axis is made orthogonal to the twist).
    Vec3 axis{1.0f, 0.0f, 0.0f};
    Vec3 secondaryAxis{0.0f, 1.0f, 0.0f};
    // Degrees. Twist range lowTwistLimit..highTwistLimit (-180..180: free);
    // swings symmetric about zero; swing1 is held below 90 (logged), swing2 up to 180 (free).
    float lowTwistLimit = -180.0f;
    float highTwistLimit = 180.0f;
    float swing1Limit = 89.0f;
    float swing2Limit = 180.0f;
    // Keep the anchors together (a ball joint); off leaves translation free.
    bool lockPosition = true;
    // Angular drive: newton-metres per radian and newton-metre-seconds per radian.
    float driveSpring = 0.0f;
    float driveDamper = 0.0f;

    // The rotation of this body's object relative to the connected body's
    // object (relative to the world without one) that the drive pulls towards,
    // as a local rotation would read if this object were its child.
    void SetTargetRotation(const Quat& targetLocalRotation);
    const Quat& GetTargetRotation() const { return _targetRotation; }
    void SetDrive(float spring, float damper);
    // Twist, swing1, swing2 in degrees as the joint measures them after the last step.
    Vec3 GetCurrentAngles() const;

protected:
    void OnEnable() override;
    void PreStep(Rigidbody& own, Rigidbody* other, float dt) override;
    void PostStep(float dt) override;
    void Teardown() override;
    void ReleaseBody(const btRigidBody* body) override;

private:
    // The joint frame in both objects' spaces, fixed when the joint is
    // configured: bodies rebuilt later (colliders changed) keep their zero pose.
    struct Reference {
        bool valid = false;
        const Rigidbody* other = nullptr;
        Vec3 axis{0.0f}, secondaryAxis{0.0f};
        Vec3 anchor{0.0f}, connectedAnchor{0.0f};
        Quat frameOwn{1.0f, 0.0f, 0.0f, 0.0f};   // joint axes in this object's space
        Quat frameOther{1.0f, 0.0f, 0.0f, 0.0f}; // the same axes in the other object's space (world without one)
    };
    // Constraint settings as built.
    struct Settings {
        float limits[4] = {0, 0, 0, 0};
        bool lockPosition = false;
        bool enableCollision = false;
        bool operator==(const Settings&) const = default;
    };
    // The fields Describe reads, as they are; fields that compare equal
    // describe equal settings (a NaN limit never compares equal).
    Settings Raw() const;
    Settings Describe() const;
    void Build(Rigidbody& own, Rigidbody* other);
    void ApplyDrive();

    std::unique_ptr<btGeneric6DofSpring2Constraint> _constraint;
    btDiscreteDynamicsWorld* _constraintWorld = nullptr;
    Reference _reference;
    Settings _settings;
    Settings _describedFrom; // the fields _settings was described from (Raw)
    Quat _targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float _appliedSpring = 0.0f;
    float _appliedDamper = 0.0f;
    bool _driveDirty = true;
    bool _limitLogged = false;
    // Break threshold as last handed to the constraint, newton-seconds.
    float _sentBreakImpulse = 0.0f;
    bool _breakImpulseSent = false;
};

} // namespace wf
