#pragma once
// The floor the physics benchmarks are measured against: bodies and joints
// built straight in Bullet and stepped with no engine layer at all, with the
// engine world's settings (broadphase, solver and its iterations, damping,
// sleeping, swept collision for fast bodies, joint stiffness) so that the
// ratio engine / floor is the cost of our layer alone. Benchmarks of modules
// built on physics (the ragdoll's puppets) build their raw twin here too.
//
// Bodies and joints are numbered in the order they were added.
#include <memory>
#include <vector>

#include "engine/core/Math.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionShape;
class btRigidBody;
class btGeneric6DofSpring2Constraint;

namespace wf::bench {

class RawBulletScene {
public:
    // A joint's limits in degrees (as ConfigurableJoint takes them) and its drive.
    struct JointSettings {
        float lowTwist = -180.0f, highTwist = 180.0f;
        float swing1 = 89.0f, swing2 = 180.0f;
        float spring = 0.0f, damper = 0.0f; // newton-metres per radian, per radian per second
    };

    explicit RawBulletScene(const Vec3& gravity = {0.0f, -9.81f, 0.0f}, float fixedDeltaTime = 0.02f);
    ~RawBulletScene();
    RawBulletScene(const RawBulletScene&) = delete;
    RawBulletScene& operator=(const RawBulletScene&) = delete;

    void AddStaticBox(const Vec3& centre, const Vec3& size);
    // A dynamic capsule `height` metres long overall along local `axis`; returns its number.
    int AddCapsule(const Vec3& position, const Quat& rotation, float radius, float height, int axis, float mass);
    int AddBox(const Vec3& position, const Quat& rotation, const Vec3& size, float mass);
    // A 6-DOF spring joint pinning body `b` to body `a` (-1: the world) at the
    // world point `pivot`, its twist axis along the world rotation `axes`'s X.
    int AddJoint(int a, int b, const Vec3& pivot, const Quat& axes, const JointSettings& settings);
    // Drive target as Bullet's XYZ Euler angles of the joint, radians.
    void SetJointTarget(int joint, const Vec3& angles);
    void Step();

    // A dynamic body of any shape, with the engine's body defaults. A body
    // narrower than what it travels in a step is swept when innerRadius > 0
    // (metres); 0 turns the sweep off, as the ragdoll's parts have it.
    int AddBody(std::unique_ptr<btCollisionShape> shape, const Vec3& position, const Quat& rotation, float mass,
                float innerRadius);

    size_t GetBodyCount() const { return _bodies.size(); }
    Vec3 GetBodyPosition(int body) const;
    // For floors that push bodies themselves (the ragdoll's pins).
    btRigidBody& GetBody(int body) { return *_bodies[static_cast<size_t>(body)]; }
    const Vec3& GetGravity() const { return _gravity; }
    float GetFixedDeltaTime() const { return _dt; }

private:

    float _dt;
    Vec3 _gravity;
    std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::vector<std::unique_ptr<btCollisionShape>> _shapes;
    std::vector<std::unique_ptr<btRigidBody>> _statics;
    std::vector<std::unique_ptr<btRigidBody>> _bodies;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> _joints;
};

} // namespace wf::bench
