// Raycasts and sphere overlaps: exact reach at long range, layer masks,
// triggers, what a hit reports, and overlap sets and their order.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/physics/PhysicsTestScene.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace wf {
namespace {

using test::PhysicsTestScene;
namespace TestLayer = test::TestLayer;

enum class Shape { Box, Sphere, Capsule };

// A static collider whose surface nearest the origin lies `near` metres
// along +Z, about 0.5 m thick along Z.
GameObject& PlaceAlongZ(Shape shape, float near, const std::string& name = "Target") {
    // No Rigidbody is added, so targets stay where they are put when a test steps the scene.
    GameObject& go = GameObject::Create(name);
    switch (shape) {
    case Shape::Box:
        // Half the depth of 0.5 is added so that the near face, not the centre, lies at `near`:
        // 699.9 gives a centre at 700.15 and a face at 699.9.
        go.GetTransform().SetPosition({0.0f, 0.0f, near + 0.25f});
        go.AddComponent<BoxCollider>().size = {2.0f, 2.0f, 0.5f};
        break;
    case Shape::Sphere:
        go.GetTransform().SetPosition({0.0f, 0.0f, near + 0.25f});
        go.AddComponent<SphereCollider>().radius = 0.25f;
        break;
    case Shape::Capsule: {
        go.GetTransform().SetPosition({0.0f, 0.0f, near + 0.25f});
        auto& c = go.AddComponent<CapsuleCollider>();
        c.radius = 0.25f;
        c.height = 3.0f;
        // Direction 0 lays the capsule along X, so its extent along the ray is the radius of 0.25
        // and not half its height, 1.5. Along Z the surface would start 1.25 m too early.
        c.direction = 0; // across the ray
        break;
    }
    }
    return go;
}

const char* Name(Shape s) { return s == Shape::Box ? "box" : s == Shape::Sphere ? "sphere" : "capsule"; }

TEST(PhysicsQueryTest, ARayOf700MetresHitsAt699Point9AndMissesAt700Point1) {
    for (Shape shape : {Shape::Box, Shape::Sphere, Shape::Capsule}) {
        // The two distances lie 0.1 m either side of the ray's length, so a reach that is slightly
        // short or long fails one of them.
        for (float near : {699.9f, 700.1f}) {
            SCOPED_TRACE(std::string(Name(shape)) + " at " + std::to_string(near));
            // A new scene for each combination keeps the previous target out of the ray's way.
            PhysicsTestScene scene;
            PlaceAlongZ(shape, near);
            // Direction not unit on purpose: the length must not matter.
            const auto hit = Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 5.0f}, 700.0f);
            if (near < 700.0f) {
                ASSERT_TRUE(hit.has_value());
                // Floats near 700 are about 0.00006 apart, so 2 mm allows some rounding in the
                // cast while staying far below the 0.1 m margin.
                EXPECT_NEAR(hit->distance, near, 2e-3f);
                EXPECT_NEAR(hit->point.z, near, 2e-3f);
                EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
            } else {
                EXPECT_FALSE(hit.has_value());
            }
            // After the world has stepped too (bodies built, bounds settled).
            scene.Step();
            // The first cast ran before any step, straight after the collider was created; this
            // one must give the same answer once the world has processed it.
            EXPECT_EQ(Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 700.0f).has_value(), near < 700.0f);
        }
    }
}

TEST(PhysicsQueryTest, LayerMaskChoosesWhatTheRaySees) {
    PhysicsTestScene scene;
    GameObject& prop = PlaceAlongZ(Shape::Box, 5.0f, "Prop");
    prop.SetLayer(TestLayer::Prop);
    PlaceAlongZ(Shape::Box, 10.0f, "Wall").SetLayer(TestLayer::Wall);
    // The nearest of the three, at 2 m, lies on the layer that the default mask leaves out.
    PlaceAlongZ(Shape::Box, 2.0f, "Shy").SetLayer(TestLayer::IgnoreRaycast);
    const Vec3 o{0.0f, 0.0f, 0.0f}, d{0.0f, 0.0f, 1.0f};
    struct Case {
        uint32_t mask;
        const char* expected; // nullptr: no hit
    };
    // The near faces are at 2 (Shy), 5 (Prop) and 10 (Wall). The default mask skips Shy and finds
    // Prop, AllLayers finds Shy, and a mask of Wall alone has to look through both nearer boxes. A
    // mask of zero selects no layer at all.
    const Case cases[] = {
        {Physics::DefaultRaycastLayers, "Prop"},
        {Physics::AllLayers, "Shy"},
        {Layers::GetMask({"Wall"}), "Wall"},
        {Layers::GetMask({"Prop", "Wall"}), "Prop"},
        {Layers::GetMask({"Puppet"}), nullptr},
        {0u, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        const auto hit = Physics::Raycast(o, d, 100.0f, c.mask);
        // Cases without an expected name end here, because the checks below dereference the hit.
        if (!c.expected) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->GetGameObject().GetName(), c.expected);
    }
    // The mask filters; the collision matrix does not.
    Physics::IgnoreLayerCollision(TestLayer::Prop, TestLayer::Prop);
    // Prop now collides with none of the 32 layers, itself included, and the ray must still find
    // it.
    for (int l = 0; l < LayerCount; ++l) Physics::IgnoreLayerCollision(TestLayer::Prop, l);
    EXPECT_EQ(Physics::Raycast(o, d, 100.0f, Layers::GetMask({"Prop"}))->collider->GetGameObject().GetName(), "Prop");
    // Too short a ray misses.
    EXPECT_FALSE(Physics::Raycast(o, d, 4.9f, Layers::GetMask({"Prop"})).has_value());
}

TEST(PhysicsQueryTest, TriggersAreHitUnlessTheQueryIgnoresThem) {
    PhysicsTestScene scene;
    // The zone fills z = 3 to 3.5 and the solid sphere z = 6 to 6.5, so the ray meets the trigger
    // first.
    PlaceAlongZ(Shape::Box, 3.0f, "Zone").GetComponent<BoxCollider>()->isTrigger = true;
    PlaceAlongZ(Shape::Sphere, 6.0f, "Solid");
    const Vec3 o{0.0f, 0.0f, 0.0f}, d{0.0f, 0.0f, 1.0f};
    EXPECT_EQ(Physics::Raycast(o, d, 50.0f)->collider->GetGameObject().GetName(), "Zone");
    EXPECT_EQ(Physics::Raycast(o, d, 50.0f, Physics::AllLayers, QueryTriggerInteraction::Ignore)
                  ->collider->GetGameObject().GetName(),
              "Solid");
    // No trigger option is passed, so the trigger counts among the two results, and the nearer one
    // has to come first.
    const auto all = Physics::RaycastAll(o, d, 50.0f);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_LT(all[0].distance, all[1].distance);
    // The query sphere is centred on the zone's far face and covers z = 3 to 4. The solid starts
    // at 6, so the trigger is the one possible result and ignoring triggers must leave the list
    // empty.
    EXPECT_EQ(Physics::OverlapSphere({0.0f, 0.0f, 3.5f}, 0.5f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({0.0f, 0.0f, 3.5f}, 0.5f, Physics::AllLayers, QueryTriggerInteraction::Ignore)
                    .empty());
}

TEST(PhysicsQueryTest, AHitReportsTheBodyOfAChildColliderAndTheSurfaceFacingTheRay) {
    PhysicsTestScene scene;
    GameObject& root = GameObject::Create("Crate");
    root.GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
    root.GetTransform().SetRotation(math::Euler({0.0f, 45.0f, 0.0f}));
    Rigidbody& body = root.AddComponent<Rigidbody>();
    body.useGravity = false;
    GameObject& lid = GameObject::Create("Lid", &root.GetTransform());
    // The collider sits on the child while the Rigidbody sits on the root, so a hit has to look up
    // the hierarchy to find its body.
    lid.AddComponent<BoxCollider>().size = {1.0f, 1.0f, 1.0f};

    const auto hit = Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 50.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, lid.GetComponent<BoxCollider>());
    EXPECT_EQ(hit->rigidbody, &body);
    // The transform reported is that of the body's object, whereas `collider` still names the
    // child.
    EXPECT_EQ(hit->transform, &root.GetTransform());
    // The nearest edge of a box turned 45 degrees: sqrt(2)/2 in front of its centre.
    EXPECT_NEAR(hit->distance, 10.0f - std::sqrt(0.5f), 1e-4f);
    // The ray strikes the edge where two faces meet, and either face may supply the normal. Both
    // point back towards the origin at 45 degrees, so the sign along Z is what can be checked.
    EXPECT_LT(glm::dot(hit->normal, Vec3(0.0f, 0.0f, 1.0f)), 0.0f);

    // A ray starting inside a collider does not hit it.
    EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 1.0f}, 50.0f).has_value());
    // A zero direction hits nothing.
    EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 50.0f).has_value());
}

TEST(PhysicsQueryTest, OverlapSphereReturnsExactlyTheCollidersItTouchesInCreationOrder) {
    PhysicsTestScene scene;
    // Query sphere at the origin, radius 1. Each shape sits just inside
    // (gap -0.01) or just outside (+0.01) of it.
    struct Placed {
        std::string name;
        bool inside;
    };
    std::vector<Placed> placed;
    int n = 0;
    for (Shape shape : {Shape::Box, Shape::Sphere, Shape::Capsule}) {
        for (float gap : {-0.01f, 0.01f}) {
            // Steps of 0.7 radians give the six shapes different directions, from 0 to 3.5
            // radians, so most of them are tested off the world axes.
            const float angle = 0.7f * n++;
            const Vec3 dir{std::cos(angle), 0.0f, std::sin(angle)};
            const std::string name = std::string(Name(shape)) + (gap < 0 ? "-in" : "-out");
            GameObject& go = GameObject::Create(name);
            go.GetTransform().SetRotation(math::LookRotation(dir)); // local +Z points away from the centre
            switch (shape) {
            case Shape::Box:
                // Adding the half depth of 0.5 puts the near face at 1 + gap: with -0.01 the
                // centre is at 1.49 and the face at 0.99, inside the query sphere.
                go.GetTransform().SetPosition(dir * (1.0f + gap + 0.5f));
                go.AddComponent<BoxCollider>().size = {3.0f, 3.0f, 1.0f};
                break;
            case Shape::Sphere:
                go.GetTransform().SetPosition(dir * (1.0f + gap + 0.3f));
                go.AddComponent<SphereCollider>().radius = 0.3f;
                break;
            case Shape::Capsule: {
                // The capsule lies along its local X, across `dir`, so its radius alone decides
                // how near it comes to the origin.
                go.GetTransform().SetPosition(dir * (1.0f + gap + 0.2f));
                auto& c = go.AddComponent<CapsuleCollider>();
                c.radius = 0.2f;
                c.height = 2.0f;
                c.direction = 0;
                break;
            }
            }
            // Filled in creation order, because the list later serves as the expected order too.
            placed.push_back({name, gap < 0});
        }
    }
    // A sleeping body and a body's child collider count like any other.
    GameObject& resting = scene.Ball({0.0f, 1.2f, 0.0f}, 0.25f, 1.0f, "resting-in");
    // Without gravity and asleep, the ball is still in place for the second pass. Its lowest point
    // is at 1.2 - 0.25 = 0.95, within the radius of 1.
    resting.GetComponent<Rigidbody>()->useGravity = false;
    resting.GetComponent<Rigidbody>()->Sleep();
    placed.push_back({"resting-in", true});
    // Off the mask, and disabled: never.
    GameObject& other = scene.Ball({0.0f, -1.2f, 0.0f}, 0.25f, 1.0f, "masked-out");
    // It reaches as near to the origin as the resting ball does, so the mask is the sole reason
    // for leaving it out.
    other.SetLayer(TestLayer::Puppet);
    GameObject& off = scene.Ball({0.0f, 0.0f, 0.0f}, 0.25f, 1.0f, "disabled-out");
    // Just the collider component is disabled; the object sits at the very centre of the query and
    // would otherwise be found.
    off.GetComponent<SphereCollider>()->SetEnabled(false);

    // The first pass queries objects that were never simulated and the second repeats it after a
    // step; both must give the same list.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "before any step" : "after a step");
        const uint32_t mask = Physics::AllLayers & ~(1u << TestLayer::Puppet);
        std::vector<std::string> got;
        std::vector<uint32_t> ids;
        for (Collider* c : Physics::OverlapSphere({0.0f, 0.0f, 0.0f}, 1.0f, mask)) {
            got.push_back(c->GetGameObject().GetName());
            ids.push_back(c->GetId());
        }
        std::vector<std::string> expected;
        for (const Placed& p : placed)
            if (p.inside) expected.push_back(p.name);
        // Comparing whole vectors checks order and also catches a collider that is returned twice.
        EXPECT_EQ(got, expected);
        // Creation order shows up as rising ids, which ties the order to the colliders and not
        // just to the names.
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
        scene.Step();
    }
    // Proves that the masked ball really is there. It has fallen about 12 mm in the two steps,
    // still well around this small query sphere.
    EXPECT_EQ(Physics::OverlapSphere({0.0f, -1.2f, 0.0f}, 0.1f, Layers::GetMask({"Puppet"})).size(), 1u);
}

} // namespace
} // namespace wf
