/*
 * Rebuilds the shared puppet skeleton as plain Bullet bodies and joints and holds it upright with
 * pin forces. AddPuppet records each body with its starting centre of mass in _pinned; Step turns
 * that list into forces and then advances the world. Static boxes never enter the list, so
 * GetPinError's index counts puppet bones in the order they were added.
 */
#include "bench/ragdoll/RawRagdollScene.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/physics/BulletMath.h"
#include "game/puppets/PuppetSkeleton.h"

namespace wf::bench {

using bt::ToBt;
using bt::ToVec3;


namespace {

const Vec3 Gravity(0.0f, -9.81f, 0.0f);

} // namespace

RawRagdollScene::RawRagdollScene(const Pins& pins, const Drive& drive, float fixedDeltaTime)
    : _scene(Gravity, fixedDeltaTime), _pins(pins), _drive(drive) {}

void RawRagdollScene::AddStaticBox(const Vec3& centre, const Vec3& size) { _scene.AddStaticBox(centre, size); }

void RawRagdollScene::AddPuppet(const Vec3& feet) {
    const auto& layout = PuppetSkeleton::GetBones();
    std::array<int, PuppetBoneCount> ids{};
    for (size_t i = 0; i < layout.size(); ++i) {
        const RagdollBone& bone = layout[i];
        const Vec3 origin = feet + PuppetSkeleton::GetRestPosition(static_cast<int>(i));
        std::unique_ptr<btCollisionShape> shape;
        Vec3 centre = origin + bone.centre;
        const Quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
        switch (bone.shape) {
        case RagdollShape::Box: {
            const Vec3 half = bone.size * 0.5f;
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // Caps the margin at a fifth of the thinnest half extent: a half extent of 0.05 gives
            // 0.01 instead of 0.04.
            box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
            shape = std::move(box);
            break;
        }
        case RagdollShape::Sphere: shape = std::make_unique<btSphereShape>(bone.radius); break;
        case RagdollShape::Capsule: {
            // Upright through the limb's midpoint, as the builder makes it.
            const float height = std::abs(bone.to.y - bone.from.y);
            // Bullet's capsule height leaves out the two round ends: a 0.5 limb of radius 0.1
            // passes 0.3.
            shape = std::make_unique<btCapsuleShape>(bone.radius, std::max(0.0f, height - 2.0f * bone.radius));
            centre = origin + 0.5f * (bone.from + bone.to);
            break;
        }
        }
        // No sweep: the builder turns it off on every part.
        const int id = _scene.AddBody(std::move(shape), centre, rotation, bone.mass, 0.0f);
        ids[i] = id;
        btRigidBody& body = _scene.GetBody(id);
        _pinned.push_back({&body, ToVec3(body.getCenterOfMassPosition())});

        if (bone.parent < 0) continue;
        // Twist mirrored as the builder writes it into the engine's joint.
        RawBulletScene::JointSettings joint;
        // Negating a range swaps its ends: -20 to 70 becomes -70 to 20.
        joint.lowTwist = -bone.highTwist;
        joint.highTwist = -bone.lowTwist;
        joint.swing1 = bone.swing1;
        joint.swing2 = bone.swing2;
        joint.spring = _drive.spring;
        joint.damper = _drive.damper;
        // The parent's id is read from ids, so the layout must list parents before their children.
        _scene.AddJoint(ids[static_cast<size_t>(bone.parent)], id, origin, Quat(1, 0, 0, 0), joint);
    }
}

void RawRagdollScene::Step() {
    const float kp = _pins.spring, kd = _pins.damper;
    for (const Pinned& p : _pinned) {
        btRigidBody& b = *p.body;
        const Vec3 x = ToVec3(b.getCenterOfMassPosition());
        const Vec3 v = ToVec3(b.getLinearVelocity());
        const float dt = _scene.GetFixedDeltaTime();
        // Uses the position one step ahead and damps the velocity after the step, hence the
        // divisor. With gains 900 and 60 and a 0.02 step, a resting body 0.1 off gets 90 / 2.2,
        // about 40.9, plus the cancelled gravity.
        const Vec3 a = (kp * (p.goal - x - dt * v) - kd * v) / (1.0f + kd * dt) - Gravity;
        b.applyCentralForce(ToBt(a / b.getInvMass()));
        // A sleeping body would ignore the force.
        b.activate(true);
    }
    _scene.Step();
}

float RawRagdollScene::GetPinError(size_t index) const {
    const Pinned& p = _pinned[index];
    return glm::length(ToVec3(p.body->getCenterOfMassPosition()) - p.goal);
}

} // namespace wf::bench
