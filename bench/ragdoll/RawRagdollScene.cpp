#include "bench/ragdoll/RawRagdollScene.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/physics/BulletMath.h"
#include "engine/ragdoll/HumanoidRagdollBuilder.h"

namespace wf::bench {

using bt::ToBt;
using bt::ToVec3;
using Builder = HumanoidRagdollBuilder;

namespace {

// The engine's defaults for a body (see PhysicsWorld and Rigidbody).
constexpr float AngularDrag = 0.05f;
constexpr float SleepLinear = 0.08f;
constexpr float SleepAngular = 0.1f;
const Vec3 Gravity(0.0f, -9.81f, 0.0f);
// The engine averages the two colliders' friction (0.6 by default); Bullet
// multiplies the bodies' own, so each gets the square root.
const float Friction = std::sqrt(0.6f);

btScalar BulletDamping(float drag, float dt) {
    return drag > 0 ? static_cast<btScalar>(1.0 - std::pow(1.0 / (1.0 + drag * dt), 1.0 / dt)) : 0;
}

} // namespace

RawRagdollScene::RawRagdollScene(const Pins& pins, const Drive& drive, float fixedDeltaTime)
    : _dt(fixedDeltaTime), _pins(pins), _drive(drive) {
    _configuration = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_configuration.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                       _configuration.get());
    _world->setGravity(ToBt(Gravity));
    _world->setForceUpdateAllAabbs(false);
    _world->getSolverInfo().m_numIterations = 10;
    _world->getSolverInfo().m_splitImpulse = 1;
}

RawRagdollScene::~RawRagdollScene() {
    for (auto& j : _joints) _world->removeConstraint(j.get());
    for (auto& b : _bodies) _world->removeRigidBody(b.get());
    for (auto& b : _statics) _world->removeRigidBody(b.get());
    _joints.clear();
    _bodies.clear();
    _statics.clear();
    _world.reset();
}

void RawRagdollScene::AddStaticBox(const Vec3& centre, const Vec3& size) {
    auto shape = std::make_unique<btBoxShape>(ToBt(size * 0.5f));
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(ToBt(centre, Quat(1, 0, 0, 0)));
    body->setFriction(Friction);
    _world->addRigidBody(body.get());
    _shapes.push_back(std::move(shape));
    _statics.push_back(std::move(body));
}

void RawRagdollScene::AddPuppet(const Vec3& feet) {
    const auto& layout = Builder::GetLayout();
    std::array<btRigidBody*, Builder::BoneCount> bodies{};
    for (size_t i = 0; i < layout.size(); ++i) {
        const Builder::Bone& bone = layout[i];
        const Vec3 origin = feet + Builder::GetRestPosition(static_cast<int>(i));
        std::unique_ptr<btCollisionShape> shape;
        Vec3 centre = origin + bone.centre;
        const Quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
        switch (bone.shape) {
        case Builder::Shape::Box: {
            const Vec3 half = bone.size * 0.5f;
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
            shape = std::move(box);
            break;
        }
        case Builder::Shape::Sphere: shape = std::make_unique<btSphereShape>(bone.radius); break;
        case Builder::Shape::Capsule: {
            // Upright through the limb's midpoint, as the builder makes it.
            const float height = std::abs(bone.to.y - bone.from.y);
            shape = std::make_unique<btCapsuleShape>(bone.radius, std::max(0.0f, height - 2.0f * bone.radius));
            centre = origin + 0.5f * (bone.from + bone.to);
            break;
        }
        }
        btVector3 inertia;
        shape->calculateLocalInertia(bone.mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(bone.mass, nullptr, shape.get(), inertia);
        auto body = std::make_unique<btRigidBody>(info);
        body->setWorldTransform(ToBt(centre, rotation));
        body->setInterpolationWorldTransform(body->getWorldTransform());
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(ToBt(Gravity));
        body->setDamping(0, BulletDamping(AngularDrag, _dt));
        body->setSleepingThresholds(SleepLinear, SleepAngular);
        body->setFriction(Friction);
        _world->addRigidBody(body.get());
        bodies[i] = body.get();
        _pinned.push_back({body.get(), centre});
        _shapes.push_back(std::move(shape));
        _bodies.push_back(std::move(body));

        if (bone.parent < 0) continue;
        btRigidBody& a = *bodies[static_cast<size_t>(bone.parent)];
        btRigidBody& b = *bodies[i];
        const btTransform pivot = ToBt(origin, Quat(1, 0, 0, 0));
        auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, a.getWorldTransform().inverse() * pivot,
                                                                       b.getWorldTransform().inverse() * pivot, RO_XYZ);
        joint->setLinearLowerLimit(btVector3(0, 0, 0));
        joint->setLinearUpperLimit(btVector3(0, 0, 0));
        for (int axis = 0; axis < 3; ++axis) joint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
        const float d = math::Deg2Rad;
        // Mirrored as the builder writes them into the engine's joint.
        joint->setAngularLowerLimit(btVector3(-bone.highTwist * d, -bone.swing1 * d, -bone.swing2 * d));
        joint->setAngularUpperLimit(btVector3(-bone.lowTwist * d, bone.swing1 * d, bone.swing2 * d));
        for (int i3 = 3; i3 < 6; ++i3) {
            joint->enableSpring(i3, true);
            joint->setStiffness(i3, _drive.spring);
            joint->setDamping(i3, _drive.damper);
            joint->setEquilibriumPoint(i3, 0);
        }
        _world->addConstraint(joint.get(), true);
        _joints.push_back(std::move(joint));
    }
}

void RawRagdollScene::Step() {
    const float kp = _pins.spring, kd = _pins.damper;
    for (const Pinned& p : _pinned) {
        btRigidBody& b = *p.body;
        const Vec3 x = ToVec3(b.getCenterOfMassPosition());
        const Vec3 v = ToVec3(b.getLinearVelocity());
        const Vec3 a = (kp * (p.goal - x - _dt * v) - kd * v) / (1.0f + kd * _dt) - Gravity;
        b.applyCentralForce(ToBt(a / b.getInvMass()));
        b.activate(true);
    }
    _world->stepSimulation(_dt, 0, _dt);
}

float RawRagdollScene::GetPinError(size_t index) const {
    const Pinned& p = _pinned[index];
    return glm::length(ToVec3(p.body->getCenterOfMassPosition()) - p.goal);
}

} // namespace wf::bench
