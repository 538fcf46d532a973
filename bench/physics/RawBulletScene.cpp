/*
 * Builds a Bullet world directly and steps it by a fixed time. Shapes, bodies and joints are owned
 * here while Bullet holds plain pointers to them, which dictates the order of teardown. The
 * capsule and box helpers choose a shape and pass it to AddBody, which applies the shared body
 * settings; AddJoint then links bodies by number, taking the pose they have at that moment as the
 * rest pose. Bodies must therefore be placed before they are joined, and targets set before the
 * Step meant to follow them.
 */
#include "bench/physics/RawBulletScene.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"

namespace wf::bench {

using bt::ToBt;
using bt::ToVec3;

namespace {

// The engine's defaults for a body (see PhysicsWorld and Rigidbody).
constexpr float AngularDrag = 0.05f;
// Metres per second and, below, radians per second; a body must stay under both for a while before
// Bullet lets it sleep.
constexpr float SleepLinear = 0.08f;
constexpr float SleepAngular = 0.1f;
// The engine averages the two colliders' friction (0.6 by default); Bullet
// multiplies the bodies' own, so each gets the square root.
const float Friction = std::sqrt(0.6f);

// Bullet scales velocity by (1 - damping)^dt each step; this solves for the damping that makes
// that factor 1 / (1 + drag * dt). Drag 0.05 at 0.02 s gives a factor of 0.999 and a damping of
// about 0.0488.
btScalar BulletDamping(float drag, float dt) {
    return drag > 0 ? static_cast<btScalar>(1.0 - std::pow(1.0 / (1.0 + drag * dt), 1.0 / dt)) : 0;
}

} // namespace

RawBulletScene::RawBulletScene(const Vec3& gravity, float fixedDeltaTime) : _dt(fixedDeltaTime), _gravity(gravity) {
    _configuration = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_configuration.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                       _configuration.get());
    _world->setGravity(ToBt(gravity));
    // Boxes of sleeping and static bodies are not refreshed each step, so a static moved after
    // being added would need its box updated by hand.
    _world->setForceUpdateAllAabbs(false);
    _world->getSolverInfo().m_numIterations = 10;
    // Deep penetration is pushed out through a separate velocity, so the correction adds no bounce
    // to the bodies.
    _world->getSolverInfo().m_splitImpulse = 1;
}

// Joints refer to bodies and the world points to both, so joints leave first, then bodies, and
// only then are they freed. The world goes before the solver, broadphase and dispatcher it uses;
// the shapes outlive the bodies.
RawBulletScene::~RawBulletScene() {
    for (auto& j : _joints) _world->removeConstraint(j.get());
    for (auto& b : _bodies) _world->removeRigidBody(b.get());
    for (auto& b : _statics) _world->removeRigidBody(b.get());
    _joints.clear();
    _bodies.clear();
    _statics.clear();
    _world.reset();
}

void RawBulletScene::AddStaticBox(const Vec3& centre, const Vec3& size) {
    auto shape = std::make_unique<btBoxShape>(ToBt(size * 0.5f));
    // Zero mass makes the body static. With no motion state, the pose is set on the body itself,
    // before it is added, since adding computes its bounds.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(ToBt(centre, Quat(1, 0, 0, 0)));
    body->setFriction(Friction);
    _world->addRigidBody(body.get());
    _shapes.push_back(std::move(shape));
    _statics.push_back(std::move(body));
}

// Takes over the shape and keeps it as long as the scene, because the body only points to it. The
// mass must be above zero, or Bullet treats the body as static.
int RawBulletScene::AddBody(std::unique_ptr<btCollisionShape> shape, const Vec3& position, const Quat& rotation,
                            float mass, float innerRadius) {
    btVector3 inertia;
    shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(ToBt(position, rotation));
    // Construction left this at the identity, so without the copy it would still lie at the
    // origin.
    body->setInterpolationWorldTransform(body->getWorldTransform());
    // Without the flag, adding the body would overwrite its gravity with the world's. It must be
    // set before addRigidBody.
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(ToBt(_gravity));
    body->setDamping(0, BulletDamping(AngularDrag, _dt));
    body->setSleepingThresholds(SleepLinear, SleepAngular);
    body->setFriction(Friction);
    if (innerRadius > 0) {
        // The sweep starts once a step's motion exceeds this: a 0.05 m radius at 0.02 s means
        // faster than 2.5 m/s. The swept sphere is slightly smaller, 0.045 m, so it stays inside
        // the shape.
        body->setCcdMotionThreshold(innerRadius);
        body->setCcdSweptSphereRadius(0.9f * innerRadius);
    }
    _world->addRigidBody(body.get());
    _shapes.push_back(std::move(shape));
    _bodies.push_back(std::move(body));
    return static_cast<int>(_bodies.size()) - 1;
}

int RawBulletScene::AddCapsule(const Vec3& position, const Quat& rotation, float radius, float height, int axis,
                               float mass) {
    // Bullet's capsule height leaves out the caps: 0.25 overall with radius 0.05 gives 0.15. A
    // height below the diameter gives zero, a plain sphere.
    const float cylinder = std::max(0.0f, height - 2.0f * radius);
    std::unique_ptr<btCollisionShape> shape;
    if (axis == 0) shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
    else if (axis == 2) shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    else shape = std::make_unique<btCapsuleShape>(radius, cylinder);
    return AddBody(std::move(shape), position, rotation, mass, radius);
}

int RawBulletScene::AddBox(const Vec3& position, const Quat& rotation, const Vec3& size, float mass) {
    const Vec3 half = size * 0.5f;
    auto shape = std::make_unique<btBoxShape>(ToBt(half));
    // Thin boxes get a smaller margin: a least half extent of 0.05 gives 0.01, and from 0.2 up it
    // stays at 0.04.
    shape->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    return AddBody(std::move(shape), position, rotation, mass, std::min({half.x, half.y, half.z}));
}

int RawBulletScene::AddJoint(int a, int b, const Vec3& pivot, const Quat& axes, const JointSettings& settings) {
    btRigidBody& bodyB = *_bodies[static_cast<size_t>(b)];
    // The fixed body is shared by Bullet and sits at the identity, so frameA becomes the world
    // pose itself.
    btRigidBody& bodyA = a >= 0 ? *_bodies[static_cast<size_t>(a)] : btTypedConstraint::getFixedBody();
    const btTransform world = ToBt(pivot, axes);
    const btTransform frameA = bodyA.getWorldTransform().inverse() * world;
    const btTransform frameB = bodyB.getWorldTransform().inverse() * world;
    auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(bodyA, bodyB, frameA, frameB, RO_XYZ);
    // Equal limits lock the three linear axes; the stop ERP below corrects 80% of any drift per
    // step.
    joint->setLinearLowerLimit(btVector3(0, 0, 0));
    joint->setLinearUpperLimit(btVector3(0, 0, 0));
    for (int axis = 0; axis < 3; ++axis) joint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
    const float d = math::Deg2Rad;
    // Bullet leaves an axis free when its lower limit exceeds the upper, hence 1 and -1 below.
    // Swing1 is never freed, as the middle angle of an XYZ order only spans -90 to 90 degrees.
    const bool freeTwist = settings.lowTwist <= -180.0f && settings.highTwist >= 180.0f;
    const bool freeSwing2 = settings.swing2 >= 180.0f;
    joint->setAngularLowerLimit(btVector3(freeTwist ? 1.0f : settings.lowTwist * d, -settings.swing1 * d,
                                          freeSwing2 ? 1.0f : -settings.swing2 * d));
    joint->setAngularUpperLimit(btVector3(freeTwist ? -1.0f : settings.highTwist * d, settings.swing1 * d,
                                          freeSwing2 ? -1.0f : settings.swing2 * d));
    const bool drive = settings.spring > 0 || settings.damper > 0;
    // Axes 3 to 5 are the angular ones. Zero equilibrium holds the pose the joint was built in
    // until SetJointTarget moves it.
    for (int i = 3; i < 6; ++i) {
        joint->enableSpring(i, drive);
        joint->setStiffness(i, settings.spring);
        joint->setDamping(i, settings.damper);
        joint->setEquilibriumPoint(i, 0);
    }
    // True turns off collision between the two joined bodies, whose ends meet at the pivot.
    _world->addConstraint(joint.get(), true);
    _joints.push_back(std::move(joint));
    return static_cast<int>(_joints.size()) - 1;
}

void RawBulletScene::SetJointTarget(int joint, const Vec3& angles) {
    btGeneric6DofSpring2Constraint& j = *_joints[static_cast<size_t>(joint)];
    for (int i = 0; i < 3; ++i) j.setEquilibriumPoint(3 + i, angles[i]);
    // A sleeping body would ignore the new target. Body B is the one to wake, since A may be the
    // fixed body.
    j.getRigidBodyB().activate(true);
}

// Zero substeps makes Bullet advance exactly once by _dt, with no time carried over or
// interpolated.
void RawBulletScene::Step() { _world->stepSimulation(_dt, 0, _dt); }

Vec3 RawBulletScene::GetBodyPosition(int body) const {
    return ToVec3(_bodies[static_cast<size_t>(body)]->getWorldTransform().getOrigin());
}

} // namespace wf::bench
