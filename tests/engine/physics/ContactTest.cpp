// Contact and trigger events: once per pair, the speeds a damager compares,
// who receives them, layers, and callbacks that change the world while the
// events of a step are being delivered.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/engine/physics/PhysicsTestScene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace wf {
namespace {

using test::ContactRecorder;
using test::PhysicsTestScene;
using Kind = ContactRecorder::Kind;
namespace TestLayer = test::TestLayer;

ContactRecorder& Record(GameObject& go) { return go.AddComponent<ContactRecorder>(); }

TEST(PhysicsContactTest, ABallDroppedFromFiveMetresReportsItsImpactSpeedOnce) {
    PhysicsTestScene scene;
    GameObject& ground = scene.Ground();
    GameObject& ball = scene.Ball({0.0f, 5.5f, 0.0f}, 0.5f); // 5 m of fall to the ground
    ContactRecorder& onBall = Record(ball);
    ContactRecorder& onGround = Record(ground);
    scene.Step(150);

    ASSERT_EQ(onBall.Count(Kind::CollisionEnter), 1);
    ASSERT_EQ(onGround.Count(Kind::CollisionEnter), 1);
    const float impact = std::sqrt(2.0f * 9.81f * 5.0f); // 9.90 m/s
    const ContactRecorder::Entry& mine = *onBall.First(Kind::CollisionEnter);
    EXPECT_EQ(mine.other, "Ground");
    EXPECT_NEAR(glm::length(mine.velocity), impact, 0.25f);
    EXPECT_LT(mine.velocity.y, 0.0f);
    EXPECT_EQ(mine.otherVelocity, Vec3(0.0f));
    EXPECT_NEAR(glm::length(mine.relativeVelocity), impact, 0.25f);
    ASSERT_FALSE(mine.contacts.empty());
    EXPECT_NEAR(mine.contacts.front().normal.y, 1.0f, 1e-3f); // from the ground towards the ball
    EXPECT_NEAR(mine.contacts.front().point.y, 0.0f, 0.25f);
    const ContactRecorder::Entry& theirs = *onGround.First(Kind::CollisionEnter);
    EXPECT_EQ(theirs.other, "Ball");
    EXPECT_EQ(theirs.velocity, Vec3(0.0f));
    EXPECT_EQ(theirs.otherVelocity, mine.velocity);
    EXPECT_NEAR(theirs.contacts.front().normal.y, -1.0f, 1e-3f);

    // Lifted off: one end each, and nothing more.
    ball.GetTransform().SetPosition({0.0f, 20.0f, 0.0f});
    scene.Step(5);
    EXPECT_EQ(onBall.Count(Kind::CollisionExit, "Ground"), 1);
    EXPECT_EQ(onGround.Count(Kind::CollisionExit, "Ball"), 1);
    EXPECT_EQ(onBall.Count(Kind::CollisionEnter), 1);
    EXPECT_EQ(onBall.Count(Kind::TriggerEnter), 0);
}

TEST(PhysicsContactTest, TriggersReportEntryAndExitOnceToBothSidesAndNeverPush) {
    struct Case {
        const char* name;
        bool triggerHasBody; // a kinematic body carries the trigger
        bool visitorHasBody; // the visitor falls through; otherwise it is static
        bool expectEvents;
    };
    const Case cases[] = {
        {"static trigger, falling ball", false, true, true},
        {"kinematic trigger moved onto a static box", true, false, true},
        {"static trigger over a static box", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsTestScene scene;
        GameObject& zone = GameObject::Create("Zone");
        zone.GetTransform().SetPosition({0.0f, c.triggerHasBody ? 30.0f : 0.0f, 0.0f});
        auto& box = zone.AddComponent<BoxCollider>();
        box.size = {2.0f, 2.0f, 2.0f};
        box.isTrigger = true;
        if (c.triggerHasBody) zone.AddComponent<Rigidbody>().isKinematic = true;
        GameObject& visitor = c.visitorHasBody ? scene.Ball({0.0f, 5.0f, 0.0f}, 0.3f, 1.0f, "Visitor")
                                               : scene.StaticBox({0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, "Visitor");
        ContactRecorder& onZone = Record(zone);
        ContactRecorder& onVisitor = Record(visitor);
        scene.Step(5);
        if (c.triggerHasBody) zone.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
        scene.Step(60);
        if (c.triggerHasBody) zone.GetTransform().SetPosition({0.0f, 30.0f, 0.0f});
        scene.Step(5);
        const int expected = c.expectEvents ? 1 : 0;
        EXPECT_EQ(onZone.Count(Kind::TriggerEnter, "Visitor"), expected);
        EXPECT_EQ(onVisitor.Count(Kind::TriggerEnter, "Zone"), expected);
        EXPECT_EQ(onZone.Count(Kind::TriggerExit, "Visitor"), expected);
        EXPECT_EQ(onVisitor.Count(Kind::TriggerExit, "Zone"), expected);
        EXPECT_EQ(onZone.Count(Kind::CollisionEnter) + onVisitor.Count(Kind::CollisionEnter), 0);
        if (c.visitorHasBody) {
            EXPECT_LT(visitor.GetTransform().GetPosition().y, -3.0f); // fell straight through
        }
    }
}

TEST(PhysicsContactTest, AChildColliderReportsToItsOwnObjectAndToItsBodysObject) {
    PhysicsTestScene scene;
    GameObject& ground = scene.Ground();
    GameObject& root = GameObject::Create("Root");
    root.GetTransform().SetPosition({0.0f, 2.0f, 0.0f});
    root.AddComponent<Rigidbody>();
    GameObject& left = GameObject::Create("Left", &root.GetTransform());
    left.GetTransform().SetLocalPosition({-1.0f, 0.0f, 0.0f});
    left.AddComponent<SphereCollider>().radius = 0.3f;
    GameObject& right = GameObject::Create("Right", &root.GetTransform());
    right.GetTransform().SetLocalPosition({1.0f, -0.5f, 0.0f}); // lower: lands first
    right.AddComponent<SphereCollider>().radius = 0.3f;
    ContactRecorder& onRoot = Record(root);
    ContactRecorder& onLeft = Record(left);
    ContactRecorder& onRight = Record(right);
    ContactRecorder& onGround = Record(ground);
    // Until Right lands, then a little longer.
    while (onGround.Count(Kind::CollisionEnter) == 0 && PhysicsWorld::Get().GetStepCount() < 200) scene.Step();
    scene.Step();
    EXPECT_EQ(onGround.Count(Kind::CollisionEnter, "Right"), 1);
    EXPECT_EQ(onGround.Count(Kind::CollisionEnter, "Left"), 0);
    EXPECT_EQ(onRight.Count(Kind::CollisionEnter, "Ground"), 1);
    EXPECT_EQ(onRoot.Count(Kind::CollisionEnter, "Ground"), 1);
    EXPECT_EQ(onLeft.Count(Kind::CollisionEnter), 0);
    // Later the body tips and Left lands: a pair of its own. Asked as it
    // lands: the rocking after it may part and touch again (on aarch64 it does).
    for (int step = 0; step < 150 && onGround.Count(Kind::CollisionEnter, "Left") == 0; ++step) scene.Step();
    scene.Step();
    EXPECT_EQ(onGround.Count(Kind::CollisionEnter, "Left"), 1);
    EXPECT_EQ(onLeft.Count(Kind::CollisionEnter, "Ground"), 1);
    EXPECT_EQ(onRoot.Count(Kind::CollisionEnter, "Ground"), 2);
}

TEST(PhysicsContactTest, ChildCollidersOfOneBodyAreFilteredByTheirOwnLayers) {
    PhysicsTestScene scene;
    Physics::IgnoreLayerCollision(TestLayer::Dead, TestLayer::Ground);
    GameObject& ground = scene.Ground();
    GameObject& root = GameObject::Create("Root");
    root.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    root.AddComponent<Rigidbody>();
    GameObject& ghost = GameObject::Create("Ghost", &root.GetTransform());
    ghost.GetTransform().SetLocalPosition({0.0f, -0.7f, 0.0f});
    ghost.AddComponent<SphereCollider>().radius = 0.3f;
    ghost.SetLayer(TestLayer::Dead);
    GameObject& solid = GameObject::Create("Solid", &root.GetTransform());
    solid.AddComponent<SphereCollider>().radius = 0.3f;
    ContactRecorder& onGround = Record(ground);
    scene.Step(150);
    EXPECT_EQ(onGround.Count(Kind::CollisionEnter, "Ghost"), 0);
    EXPECT_EQ(onGround.Count(Kind::CollisionEnter, "Solid"), 1);
    // Solid carries the body; Ghost hangs below through the ground.
    EXPECT_NEAR(solid.GetTransform().GetPosition().y, 0.3f, 0.02f);
}

TEST(PhysicsContactTest, ALayerChangeTakesEffectAtTheNextStep) {
    PhysicsTestScene scene;
    Physics::IgnoreLayerCollision(TestLayer::Dead, TestLayer::Ground);
    GameObject& ground = scene.Ground();
    GameObject& ball = scene.Ball({0.0f, 0.5f, 0.0f});
    ContactRecorder& onGround = Record(ground);
    scene.Step(30);
    ASSERT_EQ(onGround.Count(Kind::CollisionEnter), 1);
    ball.SetLayer(TestLayer::Dead);
    EXPECT_EQ(onGround.Count(Kind::CollisionExit), 0);
    const uint64_t changedAt = PhysicsWorld::Get().GetStepCount();
    scene.Step();
    ASSERT_EQ(onGround.Count(Kind::CollisionExit, "Ball"), 1);
    EXPECT_EQ(onGround.First(Kind::CollisionExit)->step, changedAt + 1);
    scene.Step(20);
    EXPECT_LT(ball.GetTransform().GetPosition().y, 0.0f); // falls through now
    // Back on its old layer and lifted clear, it lands again.
    ball.SetLayer(TestLayer::Default);
    ball.GetTransform().SetPosition({0.0f, 2.0f, 0.0f});
    scene.Step(60);
    EXPECT_EQ(onGround.Count(Kind::CollisionEnter), 2);
    EXPECT_NEAR(ball.GetTransform().GetPosition().y, 0.5f, 0.02f);
}

// Calls `action` on its first contact begin.
class OnFirstContact : public Component {
public:
    std::function<void(const Collision&)> action;
    void OnCollisionEnter(const Collision& c) override {
        if (action) {
            auto run = std::move(action);
            action = nullptr;
            run(c);
        }
    }
};

TEST(PhysicsContactTest, DestroyingOrDisablingTheOtherSideDuringDeliveryIsSafe) {
    PhysicsTestScene scene;
    GameObject& damager = scene.StaticBox({0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f}, "Damager");
    ContactRecorder& onDamager = Record(damager);
    // Three balls land in the same step.
    std::vector<GameObject*> balls;
    std::vector<ContactRecorder*> recorders;
    for (int i = 0; i < 3; ++i) {
        GameObject& b = scene.Ball({-2.0f + 2.0f * i, 1.0f, 0.0f}, 0.5f, 1.0f, "Ball" + std::to_string(i));
        balls.push_back(&b);
        recorders.push_back(&Record(b));
    }
    // The damager destroys the first ball and switches the third off as soon
    // as it is told about the first; the third's own event is in the same batch.
    auto& trap = damager.AddComponent<OnFirstContact>();
    trap.action = [&](const Collision& c) {
        ASSERT_NE(c.GetGameObject(), nullptr);
        Destroy(*c.GetGameObject());
        balls[2]->SetActive(false);
        // Forces and queries from inside a callback are fine too.
        balls[1]->GetComponent<Rigidbody>()->AddForce({0.0f, 50.0f, 0.0f}, ForceMode::Impulse);
        EXPECT_FALSE(Physics::OverlapSphere({0.0f, 0.0f, 0.0f}, 1.0f).empty());
    };
    Ref<ContactRecorder> third(recorders[2]);
    scene.Step(40);
    // Ball 0 is freed by now; only weak references may look at it.
    EXPECT_EQ(onDamager.Count(Kind::CollisionEnter), 3);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->Count(Kind::CollisionEnter), 0); // switched off before its event came up
    // Every pair ended: the destroyed ball's without a collider, the others by name.
    EXPECT_EQ(onDamager.Count(Kind::CollisionExit), 3);
    EXPECT_EQ(onDamager.Count(Kind::CollisionExit, "Ball2"), 1);
    EXPECT_EQ(onDamager.Count(Kind::CollisionExit, "Ball1"), 1);
    int anonymous = 0;
    for (const auto& e : onDamager.entries)
        if (e.kind == Kind::CollisionExit && e.other.empty()) ++anonymous;
    EXPECT_EQ(anonymous, 1);
    EXPECT_EQ(PhysicsWorld::Get().GetColliderCount(), 2u); // damager and ball 1
}

TEST(PhysicsContactTest, WhatACallbackStartsWaitsForTheNextStep) {
    PhysicsTestScene scene;
    scene.Ground();
    GameObject& zone = GameObject::Create("Zone");
    zone.GetTransform().SetPosition({10.0f, 1.0f, 0.0f});
    auto& box = zone.AddComponent<BoxCollider>();
    box.size = {2.0f, 2.0f, 2.0f};
    box.isTrigger = true;
    GameObject& ball = scene.Ball({0.0f, 0.51f, 0.0f}); // within contact reach at once
    ContactRecorder& onBall = Record(ball);
    auto& jump = ball.AddComponent<OnFirstContact>();
    jump.action = [&](const Collision&) {
        // Teleport into the trigger and add a second body right on the ground.
        ball.GetTransform().SetPosition({10.0f, 1.0f, 0.0f});
        Record(scene.Ball({-5.0f, 0.49f, 0.0f}, 0.5f, 1.0f, "Late"));
    };
    scene.Step(3);
    const auto* landed = onBall.First(Kind::CollisionEnter);
    const auto* entered = onBall.First(Kind::TriggerEnter);
    ASSERT_NE(landed, nullptr);
    ASSERT_NE(entered, nullptr);
    EXPECT_EQ(entered->step, landed->step + 1);
    GameObject* late = GameObject::Find("Late");
    ASSERT_NE(late, nullptr);
    const auto* lateLanded = late->GetComponent<ContactRecorder>()->First(Kind::CollisionEnter);
    ASSERT_NE(lateLanded, nullptr);
    EXPECT_EQ(lateLanded->step, landed->step + 1);
}

} // namespace
} // namespace wf
