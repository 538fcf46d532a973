// Joints: the web's spring (settling, the analytic hang, energy that never
// grows, slack, a moving anchor, breaking) and the ragdoll's 6-DOF joint
// (pinning, limits, drives towards a target, breaking, rebuilds, fields
// changed once it is built).
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/physics/PhysicsTestScene.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"

namespace wf {
namespace {

using test::ContactRecorder;
using test::PhysicsTestScene;
constexpr float G = 9.81f;

Rigidbody& BodyOf(GameObject& go) { return *go.GetComponent<Rigidbody>(); }

// The web: a kinematic anchor with a spring to `target`, whose own anchor is
// at the target's origin.
SpringJoint& Web(const Vec3& at, Rigidbody& target, float spring, float damper) {
    GameObject& anchor = GameObject::Create("Anchor");
    anchor.GetTransform().SetPosition(at);
    anchor.AddComponent<Rigidbody>().isKinematic = true;
    auto& joint = anchor.AddComponent<SpringJoint>();
    joint.connectedBody.Reset(&target);
    joint.autoConfigureConnectedAnchor = false;
    joint.connectedAnchor = Vec3(0.0f);
    joint.spring = spring;
    joint.damper = damper;
    joint.tolerance = 0.0f;
    return joint;
}

TEST(PhysicsSpringJointTest, PullsABodyToItsAnchorAndSettles) {
    PhysicsTestScene scene;
    Rigidbody& ball = BodyOf(scene.Ball({3.0f, 5.0f, 1.0f}, 0.3f, 2.0f));
    ball.useGravity = false;
    SpringJoint& web = Web({0.0f, 5.0f, 0.0f}, ball, 50.0f, 6.0f);
    scene.Step(500);
    // The damper works along the spring, as a rope's would: what float noise
    // leaves across it when the ball passes through the anchor stays tiny.
    EXPECT_LT(glm::length(ball.GetPosition() - Vec3(0.0f, 5.0f, 0.0f)), 2e-3f);
    EXPECT_LT(glm::length(ball.GetVelocity()), 5e-3f);
    EXPECT_LT(web.GetCurrentDistance(), 2e-3f);
}

TEST(PhysicsSpringJointTest, AHangingMassStretchesTheSpringByMgOverK) {
    PhysicsTestScene scene;
    GameObject& go = scene.Ball({0.0f, 9.0f, 0.0f}, 0.2f, 2.0f);
    // On the body itself, to a fixed point in the world.
    auto& joint = go.AddComponent<SpringJoint>();
    joint.autoConfigureConnectedAnchor = false;
    joint.connectedAnchor = {0.0f, 10.0f, 0.0f};
    joint.spring = 100.0f;
    joint.damper = 5.0f;
    joint.tolerance = 0.0f;
    scene.Step(500);
    EXPECT_NEAR(go.GetTransform().GetPosition().y, 10.0f - 2.0f * G / 100.0f, 1e-3f);
    EXPECT_NEAR(joint.GetCurrentForce(), 2.0f * G, 0.01f);
}

TEST(PhysicsSpringJointTest, NeverGainsEnergyWithADamperWhateverTheSettings) {
    struct Case {
        float spring, damper, mass;
        bool gravity;
        bool settles;
    };
    const Case cases[] = {
        {50.0f, 0.5f, 1.0f, false, true},
        {1e6f, 1.0f, 1.0f, false, true},   // far stiffer than 0.02 s can follow
        {10.0f, 1e5f, 1.0f, false, false}, // far more damping than the mass takes
        {5000.0f, 50.0f, 0.01f, false, true},
        {200.0f, 2.0f, 1.0f, true, true},
        {1e7f, 1e7f, 0.05f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "k " << c.spring << " c " << c.damper << " m " << c.mass);
        PhysicsTestScene scene;
        const Vec3 anchor{0.0f, 0.0f, 0.0f};
        Rigidbody& ball = BodyOf(scene.Ball(c.gravity ? Vec3(0.0f, -3.0f, 0.0f) : Vec3(2.0f, 0.0f, 0.0f), 0.2f, c.mass));
        ball.useGravity = c.gravity;
        ball.angularDrag = 0.0f;
        LogCapture log;
        Web(anchor, ball, c.spring, c.damper);
        auto energy = [&] {
            const Vec3 p = ball.GetPosition();
            const float v = glm::length(ball.GetVelocity());
            const float x = glm::length(p - anchor);
            return 0.5 * c.mass * v * v + 0.5 * c.spring * x * x + (c.gravity ? c.mass * G * p.y : 0.0);
        };
        double last = energy();
        const double scale = std::abs(last) + 1.0;
        for (int i = 0; i < 500; ++i) {
            scene.Step();
            ASSERT_TRUE(math::IsFinite(ball.GetPosition()));
            const double now = energy();
            ASSERT_LE(now, last + 1e-5 * scale) << "step " << i;
            last = now;
        }
        if (c.settles) {
            EXPECT_LT(glm::length(ball.GetVelocity()), 0.01f);
        }
        // A spring with no slack is solved inside the world's solver, where
        // no stiffness needs bounding: nothing is logged.
        EXPECT_EQ(log.Count(LogLevel::Info, "stiffer"), 0);
    }
}

TEST(PhysicsSpringJointTest, InsideItsRangeTheSpringIsSlack) {
    PhysicsTestScene scene;
    Rigidbody& ball = BodyOf(scene.Ball({1.0f, 0.0f, 0.0f}, 0.2f));
    ball.useGravity = false;
    SpringJoint& web = Web({0.0f, 0.0f, 0.0f}, ball, 400.0f, 20.0f);
    web.maxDistance = 2.0f;
    web.tolerance = 0.025f;
    scene.Step(50);
    EXPECT_EQ(ball.GetPosition(), Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(web.GetCurrentForce(), 0.0f);
    // A rope of 2 m: dropped from under the anchor, the ball hangs at its
    // length plus the tolerance plus m g / k.
    ball.SetPosition({0.0f, -1.0f, 0.0f});
    ball.useGravity = true;
    scene.Step(400);
    EXPECT_NEAR(ball.GetPosition().y, -(2.025f + G / 400.0f), 2e-3f);
    EXPECT_NEAR(ball.GetPosition().x, 0.0f, 2e-3f);
}

TEST(PhysicsSpringJointTest, FollowsAnAnchorThatGameCodeMovesEveryFrame) {
    PhysicsTestScene scene;
    scene.Ground(-10.0f);
    Rigidbody& ball = BodyOf(scene.Ball({0.0f, 0.0f, 0.0f}, 0.3f, 1.5f));
    SpringJoint& web = Web({0.0f, 0.0f, 0.0f}, ball, 300.0f, 10.0f);
    web.maxDistance = 0.1f;
    ball.drag = 5.0f; // what the web gives a dragged body
    Transform& anchor = web.GetTransform();
    const float frame = 1.0f / 60.0f;
    for (int i = 0; i < 240; ++i) {
        const float t = i * frame;
        anchor.SetPosition({3.0f * std::sin(t), 2.0f + std::cos(2.0f * t), 0.0f});
        scene.engine.Tick(frame);
        ASSERT_TRUE(math::IsFinite(ball.GetPosition())) << "frame " << i;
        ASSERT_LT(glm::length(ball.GetVelocity()), 40.0f) << "frame " << i;
    }
    scene.engine.Tick(1.0f); // the finger rests
    scene.Step(100);
    EXPECT_LT(glm::length(ball.GetPosition() - anchor.GetPosition()), 0.1f + 0.1f);
}

TEST(PhysicsSpringJointTest, BreaksWhenItMustPullHarderThanItsBreakForce) {
    PhysicsTestScene scene;
    Rigidbody& ball = BodyOf(scene.Ball({1.0f, 0.0f, 0.0f}, 0.2f));
    ball.useGravity = false;
    SpringJoint& web = Web({0.0f, 0.0f, 0.0f}, ball, 100.0f, 0.0f);
    web.breakForce = 50.0f;
    scene.Step();
    EXPECT_TRUE(web.IsBroken());
    const Vec3 v = ball.GetVelocity();
    scene.Step(20);
    EXPECT_EQ(ball.GetVelocity(), v); // pulled no more
}

// Three 1 kg balls in a row, each jointed to the one before it, the first
// held by the web from two metres off: the web pulls with the whole chain's
// mass behind the held ball, whether its spring joined the world before the
// chain's joints or after them, and a link destroyed while held is let go.
TEST(PhysicsSpringJointTest, AHeldChainPullsAsOneWhicheverJointCameFirst) {
    struct Run {
        Vec3 first, last;
    };
    const auto run = [](bool webFirst, bool cutLastLink) {
        PhysicsTestScene scene;
        std::vector<Rigidbody*> balls;
        for (int i = 0; i < 3; ++i) {
            Rigidbody& ball = BodyOf(scene.Ball({2.0f + 0.5f * float(i), 0.0f, 0.0f}, 0.2f, 1.0f));
            ball.useGravity = false;
            balls.push_back(&ball);
        }
        SpringJoint* web = webFirst ? &Web({0.0f, 0.0f, 0.0f}, *balls[0], 400.0f, 30.0f) : nullptr;
        for (int i = 0; i < 2; ++i) {
            auto& link = balls[size_t(i)]->GetGameObject().AddComponent<ConfigurableJoint>();
            link.connectedBody.Reset(balls[size_t(i) + 1]);
        }
        if (!webFirst) web = &Web({0.0f, 0.0f, 0.0f}, *balls[0], 400.0f, 30.0f);
        scene.Step(20);
        if (cutLastLink) Destroy(balls[2]->GetGameObject());
        scene.Step(cutLastLink ? 40 : 1);
        EXPECT_FALSE(web->IsBroken());
        return Run{balls[0]->GetPosition(), cutLastLink ? Vec3(0.0f) : balls[2]->GetPosition()};
    };
    const Run after = run(false, false), before = run(true, false);
    // Not the same to the bit: the solver meets the joints in another order.
    EXPECT_LT(glm::length(after.first - before.first), 0.05f);
    EXPECT_LT(glm::length(after.last - before.last), 0.05f);
    // With the chain's mass behind it, the held ball is pulled through the
    // anchor in under half a second; with its own alone it would barely reach it.
    for (const Run& r : {after, before}) {
        EXPECT_LT(r.first.x, -0.1f);
        EXPECT_GT(r.last.x, r.first.x + 0.5f); // the chain trailing behind
    }
    // The joint to the destroyed ball stays in the world until its pass
    // reaches it: the web must not follow it to a freed body.
    EXPECT_LT(glm::length(run(true, true).first), 0.2f);
}

// A rod one metre long along X whose left end is at `pin`, held there by a
// joint to the world.
struct Rod {
    GameObject* go;
    ConfigurableJoint* joint;
};
Rod PinnedRod(const Vec3& pin, float swing2Limit = 180.0f) {
    GameObject& go = GameObject::Create("Rod");
    go.GetTransform().SetPosition(pin + Vec3(0.5f, 0.0f, 0.0f));
    auto& capsule = go.AddComponent<CapsuleCollider>();
    capsule.radius = 0.05f;
    capsule.height = 1.0f;
    capsule.direction = 0;
    go.AddComponent<Rigidbody>();
    auto& joint = go.AddComponent<ConfigurableJoint>();
    joint.anchor = {-0.5f, 0.0f, 0.0f};
    joint.swing2Limit = swing2Limit;
    return {&go, &joint};
}

// Degrees the rod has turned about Z from lying along +X.
float RodAngle(const Rod& rod) {
    const Vec3 x = rod.go->GetTransform().GetRotation() * Vec3(1.0f, 0.0f, 0.0f);
    return std::atan2(x.y, x.x) * math::Rad2Deg;
}

TEST(PhysicsConfigurableJointTest, PinsTheAnchorAndStopsTheSwingAtItsLimit) {
    struct Case {
        float limit;
        float lowest; // degrees the rod may reach below horizontal
    };
    for (const Case& c : {Case{180.0f, -180.0f}, Case{30.0f, -30.0f}}) {
        SCOPED_TRACE(c.limit);
        PhysicsTestScene scene;
        const Vec3 pin{0.0f, 5.0f, 0.0f};
        Rod rod = PinnedRod(pin, c.limit);
        float lowest = 0.0f, worstDrift = 0.0f;
        for (int i = 0; i < 300; ++i) {
            scene.Step();
            lowest = std::min(lowest, RodAngle(rod));
            worstDrift = std::max(worstDrift, glm::length(rod.joint->GetWorldAnchor() - pin));
        }
        EXPECT_LT(worstDrift, 0.01f);
        if (c.limit < 90.0f) {
            EXPECT_GT(lowest, c.lowest - 3.0f); // held at the limit
            EXPECT_NEAR(RodAngle(rod), c.lowest, 3.0f);
            EXPECT_NEAR(std::abs(rod.joint->GetCurrentAngles().z), c.limit, 3.0f);
        } else {
            EXPECT_LT(lowest, -80.0f); // swung down freely
        }
    }
}

TEST(PhysicsConfigurableJointTest, TheLimitStaysWhereItWasWhenTheBodyIsRebuilt) {
    PhysicsTestScene scene;
    Rod rod = PinnedRod({0.0f, 5.0f, 0.0f}, 30.0f);
    scene.Step(200);
    ASSERT_NEAR(RodAngle(rod), -30.0f, 3.0f);
    // A collider added at run time changes the body's mass distribution.
    GameObject& weight = GameObject::Create("Weight", &rod.go->GetTransform());
    weight.GetTransform().SetLocalPosition({0.4f, 0.0f, 0.0f});
    weight.AddComponent<SphereCollider>().radius = 0.1f;
    scene.Step(200);
    EXPECT_NEAR(RodAngle(rod), -30.0f, 3.0f);
}

TEST(PhysicsConfigurableJointTest, TheDrivePullsTowardsTheTargetRotation) {
    struct Case {
        Vec3 parentEuler; // the connected body's rotation; none when zero
        Vec3 targetEuler; // local rotation the drive aims for
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 45.0f}},
        {{0.0f, 0.0f, 0.0f}, {20.0f, 30.0f, 40.0f}},
        {{0.0f, 60.0f, 0.0f}, {0.0f, 0.0f, 45.0f}},
        {{10.0f, -40.0f, 25.0f}, {-15.0f, 20.0f, 35.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << c.targetEuler.x << " " << c.targetEuler.y << " "
                                        << c.targetEuler.z);
        PhysicsTestScene scene;
        Rigidbody* parent = nullptr;
        Quat parentRotation(1, 0, 0, 0);
        if (c.parentEuler != Vec3(0.0f)) {
            GameObject& p = scene.Box({0.0f, 0.0f, 0.0f}, {0.3f, 0.3f, 0.3f}, 1.0f, "Parent");
            parentRotation = math::Euler(c.parentEuler);
            p.GetTransform().SetRotation(parentRotation);
            parent = &BodyOf(p);
            parent->isKinematic = true;
        }
        GameObject& limb = scene.Box({0.0f, 0.0f, 0.0f}, {1.0f, 0.2f, 0.2f}, 1.0f, "Limb");
        limb.GetTransform().SetRotation(parentRotation); // starts at the parent's pose: local identity
        BodyOf(limb).useGravity = false;
        auto& joint = limb.AddComponent<ConfigurableJoint>();
        joint.connectedBody.Reset(parent);
        joint.enableCollision = false;
        joint.SetDrive(5.0f, 0.5f);
        const Quat target = math::Euler(c.targetEuler);
        joint.SetTargetRotation(target);
        scene.Step(400);
        const Quat reached = limb.GetTransform().GetRotation();
        const float error = glm::angle(glm::inverse(parentRotation * target) * reached) * math::Rad2Deg;
        EXPECT_LT(error, 2.0f);
    }
}

TEST(PhysicsConfigurableJointTest, BreakingReleasesTheBody) {
    for (bool byForce : {false, true}) {
        SCOPED_TRACE(byForce);
        PhysicsTestScene scene;
        Rod rod = PinnedRod({0.0f, 5.0f, 0.0f});
        if (byForce) rod.joint->breakForce = 5.0f; // the rod weighs about 1 kg
        scene.Step(5);
        if (!byForce) {
            EXPECT_FALSE(rod.joint->IsBroken());
            rod.joint->Break();
        }
        scene.Step(30);
        EXPECT_TRUE(rod.joint->IsBroken());
        EXPECT_LT(rod.joint->GetWorldAnchor().y, 4.0f); // fell away from the pin
    }
}

TEST(PhysicsConfigurableJointTest, LimitsAndBreakForceChangedOnABuiltJointTakeEffect) {
    // The joint re-sends neither when they read as before; a change must still reach Bullet.
    struct Case {
        const char* name;
        void (*change)(ConfigurableJoint&);
        void (*check)(const Rod&);
    };
    const Case cases[] = {
        {"the swing limit opened: the rod swings down past it",
         [](ConfigurableJoint& j) { j.swing2Limit = 180.0f; },
         [](const Rod& rod) {
             EXPECT_FALSE(rod.joint->IsBroken());
             EXPECT_LT(RodAngle(rod), -60.0f);
         }},
        {"the break force lowered under the rod's weight: it breaks",
         [](ConfigurableJoint& j) { j.breakForce = 5.0f; }, // the rod weighs about 1 kg
         [](const Rod& rod) {
             EXPECT_TRUE(rod.joint->IsBroken());
             EXPECT_LT(rod.joint->GetWorldAnchor().y, 4.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsTestScene scene;
        Rod rod = PinnedRod({0.0f, 5.0f, 0.0f}, 30.0f);
        scene.Step(100);
        ASSERT_NEAR(RodAngle(rod), -30.0f, 3.0f);
        ASSERT_FALSE(rod.joint->IsBroken());
        c.change(*rod.joint);
        scene.Step(50);
        c.check(rod);
    }
}

TEST(PhysicsConfigurableJointTest, JoinedBodiesDoNotCollideUnlessAskedTo) {
    for (bool enable : {false, true}) {
        SCOPED_TRACE(enable);
        PhysicsTestScene scene;
        GameObject& upper = scene.Box({0.0f, 0.0f, 0.0f}, {0.4f, 1.0f, 0.4f}, 1.0f, "Upper");
        BodyOf(upper).isKinematic = true;
        GameObject& lower = scene.Box({0.0f, -0.9f, 0.0f}, {0.4f, 1.0f, 0.4f}, 1.0f, "Lower"); // overlaps by 0.1
        BodyOf(lower).useGravity = false;
        auto& joint = lower.AddComponent<ConfigurableJoint>();
        joint.connectedBody.Reset(&BodyOf(upper));
        joint.anchor = {0.0f, 0.45f, 0.0f};
        joint.enableCollision = enable;
        ContactRecorder& onLower = lower.AddComponent<ContactRecorder>();
        scene.Step(10);
        EXPECT_EQ(onLower.Count(ContactRecorder::Kind::CollisionEnter, "Upper"), enable ? 1 : 0);
    }
}

} // namespace
} // namespace wf
