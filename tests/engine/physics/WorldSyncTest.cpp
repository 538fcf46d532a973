// Changes level code makes at run time that the world must pick up at its
// next step: colliders switched, resized, re-parented or turned into
// triggers, bodies removed, static geometry moved, settings changed; bodies
// nested in one hierarchy, each keeping its own simulated pose; a sleeping
// body woken by another's change; and each engine with a world of its own.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <new>

#include "tests/engine/physics/PhysicsTestScene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace wf {
namespace {

using test::ContactRecorder;
using test::PhysicsTestScene;
namespace TestLayer = test::TestLayer;

Rigidbody& BodyOf(GameObject& go) { return *go.GetComponent<Rigidbody>(); }

TEST(PhysicsWorldSyncTest, RunTimeChangesReachTheSimulationAtTheNextStep) {
    struct Case {
        const char* name;
        // Builds on a scene holding a ground slab (top at 0) and returns the
        // object to watch; `change` is applied once it has settled.
        std::function<GameObject&(PhysicsTestScene&)> setup;
        std::function<void(PhysicsTestScene&, GameObject&)> change;
        std::function<void(GameObject&)> check;
    };
    const Case cases[] = {
        {"a body's only collider switched off: it falls through",
         [](PhysicsTestScene& s) -> GameObject& { return s.Ball({0.0f, 0.5f, 0.0f}); },
         [](PhysicsTestScene&, GameObject& go) { go.GetComponent<SphereCollider>()->SetEnabled(false); },
         [](GameObject& go) { EXPECT_LT(go.GetTransform().GetPosition().y, -1.0f); }},
        {"the Rigidbody removed: its collider stays as static geometry",
         [](PhysicsTestScene& s) -> GameObject& {
             return s.Box({0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, 1.0f, "Crate");
         },
         [](PhysicsTestScene& s, GameObject& go) {
             Destroy(*go.GetComponent<Rigidbody>()); // at the end of the next frame
             s.Step();
             go.GetTransform().SetPosition({0.0f, 1.5f, 0.0f}); // lifted: now it hangs there
             // Something heavy lands on it and moves it not at all.
             s.Ball({0.3f, 4.0f, 0.0f}, 0.5f, 50.0f, "Heavy");
         },
         [](GameObject& go) {
             EXPECT_EQ(go.GetTransform().GetPosition(), Vec3(0.0f, 1.5f, 0.0f));
             EXPECT_EQ(go.GetComponent<BoxCollider>()->GetAttachedRigidbody(), nullptr);
             EXPECT_NEAR(GameObject::Find("Heavy")->GetTransform().GetPosition().y, 2.5f, 0.02f);
         }},
        {"a static collider re-parented under a body moves with it",
         [](PhysicsTestScene& s) -> GameObject& {
             // A body with no collider of its own yet.
             GameObject& carrier = GameObject::Create("Carrier");
             carrier.GetTransform().SetPosition({5.0f, 4.0f, 0.0f});
             carrier.AddComponent<Rigidbody>().useGravity = false;
             return s.StaticBox({5.0f, 3.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, "Part");
         },
         [](PhysicsTestScene&, GameObject& go) {
             GameObject& carrier = *GameObject::Find("Carrier");
             go.GetTransform().SetParent(&carrier.GetTransform());
             BodyOf(carrier).SetVelocity({0.0f, 0.0f, 2.0f});
         },
         [](GameObject& go) {
             EXPECT_GT(go.GetTransform().GetPosition().z, 1.5f);
             EXPECT_EQ(go.GetComponent<BoxCollider>()->GetAttachedRigidbody(),
                       GameObject::Find("Carrier")->GetComponent<Rigidbody>());
         }},
        {"an object scaled up rests on its bigger collider",
         [](PhysicsTestScene& s) -> GameObject& { return s.Ball({0.0f, 0.5f, 0.0f}); },
         [](PhysicsTestScene&, GameObject& go) { go.GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f}); },
         [](GameObject& go) { EXPECT_NEAR(go.GetTransform().GetPosition().y, 1.0f, 0.02f); }},
        {"a box resized in its field rests on its new size",
         [](PhysicsTestScene& s) -> GameObject& { return s.Box({0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}); },
         [](PhysicsTestScene&, GameObject& go) { go.GetComponent<BoxCollider>()->size = {1.0f, 3.0f, 1.0f}; },
         [](GameObject& go) { EXPECT_NEAR(go.GetTransform().GetPosition().y, 1.5f, 0.02f); }},
        {"static geometry moved from under a sleeping body: it wakes and falls",
         [](PhysicsTestScene& s) -> GameObject& {
             s.StaticBox({0.0f, 2.5f, 0.0f}, {2.0f, 1.0f, 2.0f}, "Shelf");
             return s.Ball({0.0f, 3.5f, 0.0f});
         },
         [](PhysicsTestScene&, GameObject&) {
             GameObject::Find("Shelf")->GetTransform().SetPosition({10.0f, 2.5f, 0.0f});
         },
         [](GameObject& go) { EXPECT_NEAR(go.GetTransform().GetPosition().y, 0.5f, 0.02f); }},
        {"a support turned into a trigger lets go and reports the entry",
         [](PhysicsTestScene& s) -> GameObject& {
             s.StaticBox({0.0f, 2.5f, 0.0f}, {2.0f, 1.0f, 2.0f}, "Shelf");
             GameObject& ball = s.Ball({0.0f, 3.5f, 0.0f});
             ball.AddComponent<ContactRecorder>();
             return ball;
         },
         [](PhysicsTestScene&, GameObject&) { GameObject::Find("Shelf")->GetComponent<BoxCollider>()->isTrigger = true; },
         [](GameObject& go) {
             EXPECT_NEAR(go.GetTransform().GetPosition().y, 0.5f, 0.02f);
             const auto& r = *go.GetComponent<ContactRecorder>();
             EXPECT_EQ(r.Count(ContactRecorder::Kind::TriggerEnter, "Shelf"), 1);
             EXPECT_EQ(r.Count(ContactRecorder::Kind::TriggerExit, "Shelf"), 1);
             EXPECT_EQ(r.Count(ContactRecorder::Kind::CollisionExit, "Shelf"), 1);
         }},
        {"a body's collider turned into a trigger: the body falls through and reports it",
         [](PhysicsTestScene& s) -> GameObject& {
             GameObject& ball = s.Ball({0.0f, 0.5f, 0.0f});
             ball.AddComponent<ContactRecorder>();
             return ball;
         },
         [](PhysicsTestScene&, GameObject& go) { go.GetComponent<SphereCollider>()->isTrigger = true; },
         [](GameObject& go) {
             EXPECT_LT(go.GetTransform().GetPosition().y, -1.0f);
             const auto& r = *go.GetComponent<ContactRecorder>();
             EXPECT_EQ(r.Count(ContactRecorder::Kind::CollisionExit, "Ground"), 1);
             EXPECT_EQ(r.Count(ContactRecorder::Kind::TriggerEnter, "Ground"), 1);
             EXPECT_EQ(r.Count(ContactRecorder::Kind::TriggerExit, "Ground"), 1);
         }},
        {"the matrix changed with bodies in the world",
         [](PhysicsTestScene& s) -> GameObject& { return s.Ball({0.0f, 0.5f, 0.0f}); },
         [](PhysicsTestScene&, GameObject&) { Physics::IgnoreLayerCollision(TestLayer::Default, TestLayer::Ground); },
         [](GameObject& go) { EXPECT_LT(go.GetTransform().GetPosition().y, -1.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsTestScene scene;
        scene.Ground();
        GameObject& go = c.setup(scene);
        scene.Step(200); // settled, and asleep where at rest
        c.change(scene, go);
        scene.Step(100);
        c.check(go);
    }
}

TEST(PhysicsWorldSyncTest, NestedBodiesEachKeepTheirOwnPose) {
    // A ragdoll's bones nest: writing one body's pose moves the transforms of
    // the bodies below it, which must still show their own.
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth);
        PhysicsTestScene scene;
        GameObject& hips = scene.Ball({0.0f, 10.0f, 0.0f}, 0.3f, 1.0f, "Hips");
        GameObject& arm = scene.Ball({2.0f, 10.0f, 0.0f}, 0.2f, 1.0f, "Arm");
        arm.GetTransform().SetParent(&hips.GetTransform());
        BodyOf(arm).useGravity = false;
        GameObject& chest = scene.Box({0.0f, 11.0f, 0.0f}, {0.3f, 0.3f, 0.3f}, 1.0f, "Chest");
        chest.GetTransform().SetParent(&hips.GetTransform());
        BodyOf(chest).isKinematic = true; // welded: follows the hips' transform
        if (smooth) {
            BodyOf(arm).interpolation = RigidbodyInterpolation::Interpolate;
            BodyOf(hips).interpolation = RigidbodyInterpolation::Interpolate;
        }
        float hipsShownBefore = hips.GetTransform().GetPosition().y;
        for (int i = 0; i < 40; ++i) {
            scene.Step();
            ASSERT_NEAR(glm::length(arm.GetTransform().GetPosition() - Vec3(2.0f, 10.0f, 0.0f)), 0.0f, 1e-4f) << i;
            ASSERT_NEAR(glm::length(BodyOf(arm).GetPosition() - Vec3(2.0f, 10.0f, 0.0f)), 0.0f, 1e-4f) << i;
            // The kinematic chest went where the hips' transform carried it before this step.
            ASSERT_NEAR(BodyOf(chest).GetPosition().y, hipsShownBefore + 1.0f, 1e-4f) << i;
            hipsShownBefore = hips.GetTransform().GetPosition().y;
        }
        EXPECT_GT(10.0f - hips.GetTransform().GetPosition().y, 2.0f);
    }
}

TEST(PhysicsWorldSyncTest, ABodyRemovedWhileOneOfItsCollidersHasNoShapeLeavesNoCollider) {
    // A collider whose shape fails (here a non-finite centre from bad level
    // data) is left out of its body's compound but still belongs to the body;
    // once the body goes it must not keep naming it (the dev build's
    // AddressSanitizer reports the use after free at the next sync otherwise).
    PhysicsTestScene scene;
    scene.Ground();
    GameObject& crate = scene.Box({0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, 1.0f, "Crate");
    GameObject& lid = GameObject::Create("Lid");
    lid.GetTransform().SetParent(&crate.GetTransform());
    auto& broken = lid.AddComponent<SphereCollider>();
    broken.center = Vec3(std::numeric_limits<float>::quiet_NaN());
    scene.Step(3);
    ASSERT_EQ(broken.GetAttachedRigidbody(), &BodyOf(crate));

    Destroy(BodyOf(crate));
    scene.Step(3); // the removal, then syncs that walk every collider
    EXPECT_EQ(broken.GetAttachedRigidbody(), nullptr);
    EXPECT_EQ(crate.GetComponent<BoxCollider>()->GetAttachedRigidbody(), nullptr);
    broken.center = Vec3(0.0f);
    scene.Step();
    EXPECT_EQ(broken.GetAttachedRigidbody(), nullptr) << "it is static geometry now";
}

TEST(PhysicsWorldSyncTest, ABodyWokenByAnotherBodysChangeMovesAndIsShownInThatStep) {
    // Two boxes asleep in mid-air, side by side; the later one changes layer,
    // which takes it out of the world and back and wakes what is near it.
    PhysicsTestScene scene;
    GameObject& first = scene.Box({0.0f, 5.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 1.0f, "First");
    GameObject& second = scene.Box({1.02f, 5.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 1.0f, "Second");
    scene.Step();
    BodyOf(first).Sleep();
    BodyOf(second).Sleep();
    scene.Step(3);
    ASSERT_TRUE(BodyOf(first).IsSleeping());
    const float shownBefore = first.GetTransform().GetPosition().y;
    second.SetLayer(TestLayer::Prop);
    scene.Step();
    // Woken before the step by a body synced after it, it fell in that step
    // and its transform shows where the simulation has it.
    EXPECT_FALSE(BodyOf(first).IsSleeping());
    EXPECT_LT(first.GetTransform().GetPosition().y, shownBefore);
    EXPECT_EQ(first.GetTransform().GetPosition(), BodyOf(first).GetPosition());
}

TEST(PhysicsWorldSyncTest, ALevelDestroyedWholeWakesWhatRestedOnItAndLeavesNoPairBehind) {
    // A level (its floor and a row of boxes on it) under one root; outside
    // it, a box asleep on that floor and a ball leaning on the level's last
    // box. A small level leaves the world a body at a time, a big one in one go.
    for (const size_t boxes : {size_t(2), PhysicsWorld::BatchTeardownObjects}) {
        SCOPED_TRACE(boxes);
        PhysicsTestScene scene;
        GameObject& level = GameObject::Create("Level");
        scene.StaticBox({0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f}, "Floor").GetTransform().SetParent(&level.GetTransform());
        for (size_t i = 0; i < boxes; ++i)
            scene.Box({float(i) * 1.5f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, 1.0f, "Crate").GetTransform().SetParent(&level.GetTransform());
        GameObject& sleeper = scene.Box({0.0f, 0.5f, 5.0f}, {1.0f, 1.0f, 1.0f});
        GameObject& leaner = scene.Ball({float(boxes - 1) * 1.5f + 0.99f, 0.5f, 0.0f}, 0.5f);
        scene.Step(5);
        BodyOf(sleeper).Sleep();
        scene.Step();
        ASSERT_TRUE(BodyOf(sleeper).IsSleeping());
        Destroy(level);
        scene.Step(30);
        EXPECT_EQ(PhysicsWorld::Get().GetBodies().size(), 2u);
        EXPECT_LT(sleeper.GetTransform().GetPosition().y, -0.5f) << "the floor went from under it";
        EXPECT_LT(leaner.GetTransform().GetPosition().y, -0.5f);
    }
}

TEST(PhysicsWorldSyncTest, AnEngineMadeWhereAGoneOneWasHasAWorldOfItsOwn) {
    // The same storage for both, so the second engine has the first one's address.
    alignas(Engine) unsigned char storage[sizeof(Engine)];
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Engine* engine = new (storage) Engine;
        EXPECT_EQ(&Physics::GetWorld(), &engine->GetSystem<PhysicsWorld>());
        EXPECT_EQ(Physics::GetGravity(), PhysicsSettings::StandardGravity);
        Physics::SetGravity({0.0f, -1.0f, 0.0f});
        engine->~Engine();
    }
}

} // namespace
} // namespace wf
