// Level-data registration of the physics components, one block per type, so
// levels can place bodies, colliders and joints.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"
#include "engine/reflect/Reflect.h"

using namespace wf;

// Binds string names to the enum values and members of the physics types. Each name is a literal
// separate from the C++ identifier, so renaming a member leaves the registered name as it was.
// Collider and Joint are registered as abstract; the concrete shapes and joints name them as base
// and list just the fields they add.
WF_ENUM(RigidbodyConstraints) {
    t.Value("None", RigidbodyConstraints::None);
    t.Value("FreezePositionX", RigidbodyConstraints::FreezePositionX);
    t.Value("FreezePositionY", RigidbodyConstraints::FreezePositionY);
    t.Value("FreezePositionZ", RigidbodyConstraints::FreezePositionZ);
    t.Value("FreezeRotationX", RigidbodyConstraints::FreezeRotationX);
    t.Value("FreezeRotationY", RigidbodyConstraints::FreezeRotationY);
    t.Value("FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ);
    t.Value("FreezePosition", RigidbodyConstraints::FreezePosition);
    t.Value("FreezeRotation", RigidbodyConstraints::FreezeRotation);
    t.Value("FreezeAll", RigidbodyConstraints::FreezeAll);
}
WF_ENUM(RigidbodyInterpolation) {
    t.Value("None", RigidbodyInterpolation::None);
    // Poses are written once per frame between the last two steps: with fixedTime 1.02, a step of
    // 0.02 and time 1.03, alpha is 0.5.
    t.Value("Interpolate", RigidbodyInterpolation::Interpolate);
}

WF_COMPONENT(Rigidbody) {
    // PhysicsWorld compares mass with the value last applied at each sync, so a plain write takes
    // effect without a setter.
    t.Field("mass", &Rigidbody::mass);
    t.Field("drag", &Rigidbody::drag);
    t.Field("angularDrag", &Rigidbody::angularDrag);
    t.Field("useGravity", &Rigidbody::useGravity);
    t.Field("isKinematic", &Rigidbody::isKinematic);
    t.Field("interpolation", &Rigidbody::interpolation);
    // Flags that combine: each frozen position axis is restored after a step, but the rotation is
    // put back only when all three rotation axes are frozen.
    t.Field("constraints", &Rigidbody::constraints);
    t.Field("continuousCollision", &Rigidbody::continuousCollision);
    // Radians per second. A faster spin is scaled down after the step with its axis kept: at limit
    // 7, a spin of 14 is halved.
    t.Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
    t.Method("WakeUp", &Rigidbody::WakeUp);
}

WF_COMPONENT(Collider) {
    t.Abstract();
    t.Field("center", &Collider::center);
    t.Field("isTrigger", &Collider::isTrigger);
    t.Field("friction", &Collider::friction);
    t.Field("bounciness", &Collider::bounciness);
}
WF_COMPONENT(BoxCollider) {
    t.Base<Collider>();
    t.Field("size", &BoxCollider::size);
}
WF_COMPONENT(SphereCollider) {
    t.Base<Collider>();
    t.Field("radius", &SphereCollider::radius);
}
WF_COMPONENT(CapsuleCollider) {
    t.Base<Collider>();
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
    t.Field("direction", &CapsuleCollider::direction);
}

WF_COMPONENT(Joint) {
    t.Abstract();
    // May be null, but naming the joint's own body gets the joint torn down at the next step.
    t.Field("connectedBody", &Joint::connectedBody);
    t.Field("anchor", &Joint::anchor);
    t.Field("connectedAnchor", &Joint::connectedAnchor);
    t.Field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor);
    t.Field("breakForce", &Joint::breakForce);
    t.Field("enableCollision", &Joint::enableCollision);
    // The step skips a joint once it is marked broken.
    t.Method("Break", &Joint::Break);
}
WF_COMPONENT(SpringJoint) {
    t.Base<Joint>();
    t.Field("spring", &SpringJoint::spring);
    t.Field("damper", &SpringJoint::damper);
    t.Field("minDistance", &SpringJoint::minDistance);
    t.Field("maxDistance", &SpringJoint::maxDistance);
    t.Field("tolerance", &SpringJoint::tolerance);
    t.Field("maxForce", &SpringJoint::maxForce);
}
WF_COMPONENT(ConfigurableJoint) {
    // A field common to all joints belongs in the Joint block, not here.
    t.Base<Joint>();
    t.Field("axis", &ConfigurableJoint::axis);
    t.Field("secondaryAxis", &ConfigurableJoint::secondaryAxis);
    t.Field("lowTwistLimit", &ConfigurableJoint::lowTwistLimit);
    t.Field("highTwistLimit", &ConfigurableJoint::highTwistLimit);
    t.Field("swing1Limit", &ConfigurableJoint::swing1Limit);
    t.Field("swing2Limit", &ConfigurableJoint::swing2Limit);
    t.Field("lockPosition", &ConfigurableJoint::lockPosition);
    t.Field("driveSpring", &ConfigurableJoint::driveSpring);
    t.Field("driveDamper", &ConfigurableJoint::driveDamper);
}
