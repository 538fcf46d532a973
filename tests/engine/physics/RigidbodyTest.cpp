// Rigidbody: resting, integration against the closed-form answers, force
// modes, explosions, freezes, sleeping, kinematic bodies and teleports,
// interpolation, the non-finite guard, tunnelling and determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "tests/engine/physics/PhysicsTestScene.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"

namespace wf {
namespace {

using test::PhysicsTestScene;
constexpr float Dt = PhysicsTestScene::Dt;
constexpr float G = 9.81f;

// Dereferences without a check, so the object must have a Rigidbody. Ball() and Box() add one;
// Ground() and StaticBox() do not.
Rigidbody& BodyOf(GameObject& go) { return *go.GetComponent<Rigidbody>(); }

TEST(PhysicsRigidbodyTest, BodiesDroppedOnTheGroundComeToRestOnTheirSurface) {
    struct Case {
        const char* shape;
        float restHeight; // centre above the ground's top face
    };
    // The resting height is half the extent along Y: the sphere's radius, half of the box's 0.6,
    // and the radius of a capsule that lies on its side.
    for (const Case& c : {Case{"sphere", 0.4f}, Case{"box", 0.3f}, Case{"capsule", 0.25f}}) {
        SCOPED_TRACE(c.shape);
        PhysicsTestScene scene;
        scene.Ground(1.0f);
        GameObject& go = GameObject::Create("Body");
        go.GetTransform().SetPosition({0.0f, 3.0f, 0.0f});
        // As a std::string the comparisons below look at the text; comparing `c.shape` itself
        // would compare pointers.
        const std::string shape = c.shape;
        if (shape == "sphere") go.AddComponent<SphereCollider>().radius = 0.4f;
        if (shape == "box") go.AddComponent<BoxCollider>().size = {0.8f, 0.6f, 1.0f};
        if (shape == "capsule") {
            auto& capsule = go.AddComponent<CapsuleCollider>();
            capsule.radius = 0.25f;
            capsule.height = 1.5f;
            capsule.direction = 0; // lying along X
        }
        Rigidbody& body = go.AddComponent<Rigidbody>();
        // 250 steps are 5 s. The fall of about 1.6 m takes roughly 0.6 s, which leaves the rest
        // for settling.
        scene.Step(250);
        EXPECT_NEAR(go.GetTransform().GetPosition().y, 1.0f + c.restHeight, 0.01f);
        EXPECT_LT(glm::length(body.GetVelocity()), 0.05f);
    }
}

TEST(PhysicsRigidbodyTest, FreeFallMatchesSemiImplicitEulerExactly) {
    // v_n = n g dt and y_n = y0 - g dt^2 n (n + 1) / 2: the step integrates
    // velocity first, then position with the new velocity.
    PhysicsTestScene scene;
    // High enough to stay in free fall, with no ground in the scene: after 60 steps the ball has
    // dropped about 7.18 m.
    GameObject& ball = scene.Ball({0.0f, 100.0f, 0.0f});
    for (int n = 1; n <= 60; ++n) {
        scene.Step();
        // At n = 60 this formula gives a drop of 7.181 m, while the continuous g t^2 / 2 gives
        // 7.063 m. The tolerance of 2 mm therefore tells the two apart.
        const double expectedY = 100.0 - G * Dt * Dt * n * (n + 1) / 2.0;
        ASSERT_NEAR(ball.GetTransform().GetPosition().y, expectedY, 2e-3) << "step " << n;
        ASSERT_NEAR(BodyOf(ball).GetVelocity().y, -G * Dt * n, 1e-4) << "step " << n;
    }
}

TEST(PhysicsRigidbodyTest, FrictionAndBouncinessAverageOverTheTwoColliders) {
    // Sliding: a box at 4 m/s stops after v^2 / (2 mu g) with mu the average.
    for (float mu : {0.2f, 0.5f}) {
        SCOPED_TRACE(mu);
        PhysicsTestScene scene;
        // Chosen so that the average with the box's 0.1 is exactly mu: for 0.2 the ground gets
        // 0.3. Because the two values differ, taking the minimum, maximum or product would give
        // another distance.
        scene.Ground().GetComponent<BoxCollider>()->friction = 2.0f * mu - 0.1f;
        GameObject& box = scene.Box({0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
        box.GetComponent<BoxCollider>()->friction = 0.1f;
        // Lets the box settle into contact before it is pushed, so friction acts from the start of
        // the slide.
        scene.Step(5);
        BodyOf(box).SetVelocity({4.0f, 0.0f, 0.0f});
        const float start = box.GetTransform().GetPosition().x;
        // 4 s is longer than the slowest stop, v / (mu g) = 4 / 1.962, about 2 s.
        scene.Step(200);
        // For mu = 0.2 the distance is 16 / 3.924 = 4.08 m, for 0.5 it is 1.63 m, each with a
        // tolerance of 10 percent.
        EXPECT_NEAR(box.GetTransform().GetPosition().x - start, 16.0f / (2.0f * mu * G), 0.1f * 16.0f / (2.0f * mu * G));
    }
    // Bouncing: the rebound height is e^2 of the drop with e the average.
    for (float e : {0.0f, 0.8f}) {
        SCOPED_TRACE(e);
        PhysicsTestScene scene;
        scene.Ground().GetComponent<BoxCollider>()->bounciness = e;
        GameObject& ball = scene.Ball({0.0f, 2.5f, 0.0f});
        // Both colliders get the same value, so the average is e itself.
        ball.GetComponent<SphereCollider>()->bounciness = e;
        BodyOf(ball).angularDrag = 0.0f;
        bool landed = false;
        float peak = 0.0f;
        for (int i = 0; i < 150; ++i) {
            scene.Step();
            const float y = ball.GetTransform().GetPosition().y - 0.5f;
            // The peak is tracked from the first approach to the ground onwards; otherwise the
            // starting height of 2 m would count as the rebound.
            if (y < 0.05f) landed = true;
            if (landed) peak = std::max(peak, y);
        }
        // For e = 0.8 the ball should return to 0.64 * 2 = 1.28 m; for e = 0 it should hardly
        // leave the ground. The tolerance is 0.2 m.
        EXPECT_NEAR(peak, e * e * 2.0f, 0.1f * 2.0f);
    }
}

TEST(PhysicsRigidbodyTest, DragScalesVelocityByOneOverOnePlusDragDtEachStep) {
    PhysicsTestScene scene;
    GameObject& ball = scene.Ball({0.0f, 0.0f, 0.0f});
    Rigidbody& body = BodyOf(ball);
    body.useGravity = false;
    body.drag = 2.0f;
    body.SetVelocity({10.0f, 0.0f, 0.0f});
    scene.Step(50);
    // Every step divides the speed by 1.04, and 50 steps leave about 1.407 m/s. True exponential
    // decay would leave 1.353, so the check pins down the per-step rule.
    EXPECT_NEAR(body.GetVelocity().x, 10.0 / std::pow(1.0 + 2.0 * Dt, 50), 2e-3);
}

TEST(PhysicsRigidbodyTest, ForceModesChangeVelocityByTheirOwnRules) {
    struct Case {
        ForceMode mode;
        float atOnce;     // velocity right after the call, m/s
        float afterStep;  // after one step
    };
    // Mass 2 kg, push 4 along X.
    const Case cases[] = {
        {ForceMode::Force, 0.0f, 4.0f / 2.0f * Dt},
        {ForceMode::Acceleration, 0.0f, 4.0f * Dt},
        {ForceMode::Impulse, 2.0f, 2.0f},
        {ForceMode::VelocityChange, 4.0f, 4.0f},
    };
    // Force and Acceleration are held until the next step and so show no change at once; Impulse
    // and VelocityChange act inside the call. Mass counts for Force (4 / 2 * 0.02 = 0.04 m/s) and
    // Impulse (4 / 2 = 2 m/s) but not for the other two.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        PhysicsTestScene scene;
        Rigidbody& body = BodyOf(scene.Ball({0.0f, 0.0f, 0.0f}, 0.5f, 2.0f));
        body.useGravity = false;
        body.AddForce({4.0f, 0.0f, 0.0f}, c.mode);
        EXPECT_NEAR(body.GetVelocity().x, c.atOnce, 1e-5f);
        scene.Step();
        EXPECT_NEAR(body.GetVelocity().x, c.afterStep, 1e-5f);
        scene.Step(); // a Force lasts one step only
        EXPECT_NEAR(body.GetVelocity().x, c.afterStep, 1e-5f);
    }
}

TEST(PhysicsRigidbodyTest, TorqueImpulseSpinsBySolidSphereInertia) {
    PhysicsTestScene scene;
    Rigidbody& body = BodyOf(scene.Ball({0.0f, 0.0f, 0.0f}, 0.5f, 2.0f));
    body.useGravity = false;
    // Gives 0.2 kg m^2 for 2 kg and a radius of 0.5.
    const float inertia = 0.4f * 2.0f * 0.25f; // 2/5 m r^2
    EXPECT_NEAR(body.GetInertiaTensor().x, inertia, 1e-5f);
    body.AddTorque({0.0f, 0.0f, 1.0f}, ForceMode::Impulse);
    // An impulse of 1 divided by 0.2 is 5 rad/s, visible without a step.
    EXPECT_NEAR(body.GetAngularVelocity().z, 1.0f / inertia, 1e-4f);
    // VelocityChange bypasses the inertia: 3 rad/s come straight off the 5, leaving 2.
    body.AddTorque({0.0f, 0.0f, -3.0f}, ForceMode::VelocityChange);
    EXPECT_NEAR(body.GetAngularVelocity().z, 1.0f / inertia - 3.0f, 1e-4f);
}

TEST(PhysicsRigidbodyTest, ExplosionFallsOffLinearlyAndStopsAtItsRadius) {
    struct Case {
        float distance;
        float expectedSpeed; // force 10 N s on 1 kg, radius 4
    };
    // The speed follows 10 * (1 - distance / 4), so 1 m gives 7.5. At 4.1 m the formula would turn
    // negative and pull the body in; it has to stop at zero instead. The first case avoids
    // distance 0, where the direction away from the centre is undefined.
    for (const Case& c : {Case{0.001f, 10.0f * (1 - 0.001f / 4)}, Case{1.0f, 7.5f}, Case{2.0f, 5.0f},
                          Case{3.9f, 0.25f}, Case{4.1f, 0.0f}}) {
        SCOPED_TRACE(c.distance);
        PhysicsTestScene scene;
        Rigidbody& body = BodyOf(scene.Ball({c.distance, 0.0f, 0.0f}, 0.1f));
        body.useGravity = false;
        body.AddExplosionForce(10.0f, {0.0f, 0.0f, 0.0f}, 4.0f, 0.0f, ForceMode::Impulse);
        const Vec3 v = body.GetVelocity();
        // Distance counts to the ball's centre and not to its surface: at 3.9 the result is 0.25,
        // whereas measuring to the surface at 3.8 would give 0.5.
        EXPECT_NEAR(glm::length(v), c.expectedSpeed, 1e-4f);
        if (c.expectedSpeed > 0) {
            EXPECT_GT(v.x, 0.0f); // away from the centre
        }
    }
}

TEST(PhysicsRigidbodyTest, ExplosionUpwardsModifierLiftsWhatItPushes) {
    PhysicsTestScene scene;
    Rigidbody& body = BodyOf(scene.Ball({2.0f, 0.0f, 0.0f}, 0.1f));
    body.useGravity = false;
    body.AddExplosionForce(10.0f, {0.0f, 0.0f, 0.0f}, 4.0f, 1.0f, ForceMode::Impulse);
    // Pushed from one metre below the centre; the falloff still counts from the centre.
    const Vec3 expected = glm::normalize(Vec3(2.0f, 1.0f, 0.0f)) * 5.0f;
    // The direction (2, 1, 0) normalised, times 10 * (1 - 2 / 4) = 5, gives about 4.47 along X and
    // 2.24 along Y.
    EXPECT_NEAR(body.GetVelocity().x, expected.x, 1e-4f);
    EXPECT_NEAR(body.GetVelocity().y, expected.y, 1e-4f);

    // A body at the very centre goes straight up, at full force.
    Rigidbody& centred = BodyOf(scene.Ball({10.0f, 0.0f, 0.0f}, 0.1f));
    centred.useGravity = false;
    // The ball sits exactly on the explosion's centre, so the direction comes entirely from the
    // upwards modifier, which moves the origin of the push one metre below. Distance 0 means no
    // falloff: 6 N s on 1 kg is 6 m/s.
    centred.AddExplosionForce(6.0f, {10.0f, 0.0f, 0.0f}, 5.0f, 1.0f, ForceMode::Impulse);
    EXPECT_NEAR(centred.GetVelocity().y, 6.0f, 1e-4f);
    EXPECT_NEAR(centred.GetVelocity().x, 0.0f, 1e-6f);
}

TEST(PhysicsRigidbodyTest, FrozenAxesNeverMoveWhateverHitsTheBody) {
    using K = RigidbodyConstraints;
    struct Case {
        K constraints;
        bool frozen[3];
        bool rotationFrozen;
    };
    const Case cases[] = {
        {K::FreezePositionX, {true, false, false}, false},
        {K::FreezePositionY, {false, true, false}, false},
        {K::FreezePositionZ, {false, false, true}, false},
        {K::FreezePositionX | K::FreezePositionZ, {true, false, true}, false},
        {K::FreezeRotation, {false, false, false}, true},
        {K::FreezeAll, {true, true, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<uint32_t>(c.constraints));
        PhysicsTestScene scene;
        // A tilted slab for the box to strike, so contacts push along every axis.
        GameObject& slope = scene.StaticBox({0.0f, 0.0f, 0.0f}, {6.0f, 0.5f, 6.0f});
        slope.GetTransform().SetRotation(math::Euler({20.0f, 0.0f, 25.0f}));
        GameObject& go = scene.Box({0.2f, 1.5f, -0.3f}, {0.5f, 0.5f, 0.5f});
        go.GetTransform().SetRotation(math::Euler({10.0f, 30.0f, 5.0f}));
        Rigidbody& body = BodyOf(go);
        body.constraints = c.constraints;
        // One step runs before the reference pose is read, so the exact comparisons below start
        // from a pose the simulation itself has written.
        scene.Step();
        const Vec3 start = go.GetTransform().GetPosition();
        const Quat startRotation = go.GetTransform().GetRotation();
        // The velocity has a part along each axis, frozen ones included, so the constraint has to
        // cancel motion as well as contact pushes.
        body.SetVelocity({3.0f, -4.0f, 2.0f});
        body.SetAngularVelocity({2.0f, -1.0f, 3.0f});
        for (int i = 0; i < 120; ++i) {
            scene.Step();
            const Vec3 p = go.GetTransform().GetPosition();
            for (int axis = 0; axis < 3; ++axis)
                if (c.frozen[axis]) {
                    // Exact equality on purpose: a frozen axis may not drift even by a rounding
                    // error, since small errors would add up over many steps.
                    ASSERT_EQ(p[axis], start[axis]) << "axis " << axis << " step " << i;
                }
            if (c.rotationFrozen) {
                // The absolute value is needed because q and -q are the same rotation. The dot
                // product is the cosine of half the angle between them, so the limit allows about
                // 0.16 degrees.
                ASSERT_GT(std::abs(glm::dot(go.GetTransform().GetRotation(), startRotation)), 1 - 1e-6f);
            }
        }
        // Free axes did move: the freeze held something that was pushed.
        const Vec3 end = go.GetTransform().GetPosition();
        for (int axis = 0; axis < 3; ++axis)
            if (!c.frozen[axis]) {
                // With FreezeAll no axis is free and this loop checks nothing; in the other cases
                // it rules out a pass by a body that simply never moved.
                EXPECT_GT(std::abs(end[axis] - start[axis]), 0.05f) << "axis " << axis;
            }
    }
}

TEST(PhysicsRigidbodyTest, RestingBodiesSleepStopWritingTheirTransformAndWakeWhenPushed) {
    PhysicsTestScene scene;
    scene.Ground();
    GameObject& ball = scene.Ball({0.0f, 0.5f, 0.0f});
    Rigidbody& body = BodyOf(ball);
    scene.Step(200);
    // Asserted, because the stamp comparison below means nothing for a body that is still awake.
    ASSERT_TRUE(body.IsSleeping());
    // The stamp is compared rather than the position, since writing back the same position would
    // go unnoticed otherwise.
    const uint64_t stamp = ball.GetTransform().GetChangeStamp();
    scene.Step(20);
    EXPECT_EQ(ball.GetTransform().GetChangeStamp(), stamp); // nothing written back

    body.AddForce({0.0f, 300.0f, 0.0f}, ForceMode::Force);
    // The force must wake the body within the call, before any step; a sleeping body would not be
    // moved by the next one.
    EXPECT_FALSE(body.IsSleeping());
    scene.Step();
    // 300 N against the weight of 1 kg gives about 5.8 m/s in one step, which lifts the ball by
    // roughly 0.12 m.
    EXPECT_GT(ball.GetTransform().GetPosition().y, 0.5f);

    body.Sleep();
    EXPECT_TRUE(body.IsSleeping());
    body.WakeUp();
    EXPECT_FALSE(body.IsSleeping());
}

TEST(PhysicsRigidbodyTest, KinematicBodiesFollowTheirTransformAndMovePositionCarriesVelocity) {
    PhysicsTestScene scene;
    GameObject& platform = scene.Box({0.0f, 0.0f, 0.0f}, {4.0f, 0.5f, 4.0f}, 1.0f, "Platform");
    Rigidbody& kinematic = BodyOf(platform);
    kinematic.isKinematic = true;
    // 0.25 half thickness plus the radius of 0.5 puts the ball exactly on the platform's surface.
    GameObject& ball = scene.Ball({0.0f, 0.75f, 0.0f}, 0.5f);
    scene.Step(30);
    EXPECT_NEAR(platform.GetTransform().GetPosition().y, 0.0f, 1e-6f); // gravity does not move it
    EXPECT_NEAR(ball.GetTransform().GetPosition().y, 0.75f, 0.02f);     // rests on it

    // Set from code: a jump, no velocity.
    platform.GetTransform().SetPosition({0.0f, -0.2f, 0.0f});
    scene.Step();
    EXPECT_NEAR(kinematic.GetPosition().y, -0.2f, 1e-6f);
    // Writing the transform must not be read as a move of 0.2 m within one step, which would be 10
    // m/s downwards and would reach anything in contact.
    EXPECT_NEAR(glm::length(kinematic.GetVelocity()), 0.0f, 1e-6f);

    // MovePosition: travels during the step with the velocity that takes, lifting the ball.
    scene.Step(30);
    for (int i = 1; i <= 25; ++i) {
        // 0.02 m per step of 0.02 s is 1 m/s, the velocity checked after the loop. The 25 moves
        // end at y = 0.3.
        kinematic.MovePosition({0.0f, -0.2f + 0.02f * i, 0.0f});
        scene.Step();
        EXPECT_NEAR(platform.GetTransform().GetPosition().y, -0.2f + 0.02f * i, 1e-5f);
    }
    EXPECT_NEAR(kinematic.GetVelocity().y, 1.0f, 1e-3f);
    // The ball rests 0.75 above the platform's centre, so it ends near 1.05, carried up by the
    // moving surface.
    EXPECT_NEAR(ball.GetTransform().GetPosition().y, 0.3f + 0.75f, 0.03f);
}

TEST(PhysicsRigidbodyTest, SwitchingKinematicHoldsTheBodyAndReleasingItLetsItFall) {
    PhysicsTestScene scene;
    GameObject& ball = scene.Ball({0.0f, 10.0f, 0.0f});
    Rigidbody& body = BodyOf(ball);
    scene.Step(10);
    body.isKinematic = true;
    // Gives the world a step to take up the switch before the held height is read.
    scene.Step();
    const float held = ball.GetTransform().GetPosition().y;
    scene.Step(20);
    // Exact equality: a held body is not moved at all, not even slightly.
    EXPECT_EQ(ball.GetTransform().GetPosition().y, held);
    body.isKinematic = false;
    // Before it was held the ball was falling at about 1.96 m/s. From rest it drops 0.216 m in
    // these ten steps; with the old speed kept it would drop about 0.39 m further and fail.
    scene.Step(10);
    // Released from rest: ten steps of free fall.
    EXPECT_NEAR(ball.GetTransform().GetPosition().y, held - G * Dt * Dt * 10 * 11 / 2, 2e-3f);

    // A push right after releasing it counts, as does a mass set just before.
    body.isKinematic = true;
    scene.Step();
    body.isKinematic = false;
    // No step runs between these changes and the push, so AddForce itself has to see the new mass
    // and the released state: 8 / 4 = 2 m/s, where the old mass of 1 would give 8.
    body.mass = 4.0f;
    body.AddForce({8.0f, 0.0f, 0.0f}, ForceMode::Impulse);
    EXPECT_NEAR(body.GetVelocity().x, 2.0f, 1e-5f);
}

TEST(PhysicsRigidbodyTest, SettingTheTransformTeleportsAndKeepsVelocity) {
    PhysicsTestScene scene;
    GameObject& ball = scene.Ball({0.0f, 0.0f, 0.0f});
    Rigidbody& body = BodyOf(ball);
    body.useGravity = false;
    body.SetVelocity({1.0f, 0.0f, 0.0f});
    scene.Step(5);
    ball.GetTransform().SetPosition({50.0f, 2.0f, 0.0f});
    scene.Step();
    // The jump to 50 is followed by one ordinary step at 1 m/s, hence the extra 0.02. The jump
    // itself must not turn into velocity.
    EXPECT_NEAR(ball.GetTransform().GetPosition().x, 50.0f + Dt, 1e-5f);
    EXPECT_NEAR(ball.GetTransform().GetPosition().y, 2.0f, 1e-6f);
    EXPECT_NEAR(body.GetVelocity().x, 1.0f, 1e-6f);

    // Through the body: at once, transform included.
    body.SetPosition({-3.0f, 0.0f, 0.0f});
    // No step in between: setting the position through the body writes the object's transform
    // within the call.
    EXPECT_EQ(ball.GetTransform().GetPosition().x, -3.0f);
    EXPECT_EQ(body.GetPosition().x, -3.0f);
    // A query sees it before any step.
    EXPECT_TRUE(Physics::Raycast({-3.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f).has_value());
}

TEST(PhysicsRigidbodyTest, CompoundBodyTakesCentreOfMassAndInertiaFromItsColliders) {
    PhysicsTestScene scene;
    GameObject& root = GameObject::Create("Dumbbell");
    GameObject& big = GameObject::Create("Big", &root.GetTransform());
    // The masses follow the volumes. Radii 1 and 0.5 have volumes in the ratio 8 to 1, which
    // splits the 9 kg into 8 and 1.
    big.GetTransform().SetLocalPosition({-1.0f, 0.0f, 0.0f});
    big.AddComponent<SphereCollider>().radius = 1.0f;
    GameObject& small = GameObject::Create("Small", &root.GetTransform());
    small.GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    small.AddComponent<SphereCollider>().radius = 0.5f;
    Rigidbody& body = root.AddComponent<Rigidbody>();
    body.mass = 9.0f;
    body.useGravity = false;
    // Drag would slow the spin, and the quarter turn at the end would fall short.
    body.angularDrag = 0.0f;

    // Mass by volume: 8 kg in the big ball, 1 kg in the small one.
    const float comX = (8.0f * -1.0f + 1.0f * 1.0f) / 9.0f;
    // (-8 + 1) / 9 is about -0.778, close to the big ball. The body has not been stepped, so
    // reading the value must already take the colliders into account.
    EXPECT_NEAR(body.GetCenterOfMass().x, comX, 1e-4f);
    EXPECT_NEAR(body.GetWorldCenterOfMass().x, comX, 1e-4f);
    // About the long axis: the two balls' own moments; across it, plus m d^2.
    const float along = 0.4f * 8.0f * 1.0f + 0.4f * 1.0f * 0.25f;
    // The parallel axis theorem: 3.3 + 8 * 0.222^2 + 1 * 1.778^2 is about 6.86, against 3.3 along
    // the axis.
    const float across = along + 8.0f * (comX + 1.0f) * (comX + 1.0f) + 1.0f * (1.0f - comX) * (1.0f - comX);
    Vec3 moments = body.GetInertiaTensor();
    // The order in which the principal moments are reported is not part of the check, so they are
    // sorted, treating the three floats of the vector as an array.
    std::sort(&moments.x, &moments.x + 3);
    EXPECT_NEAR(moments.x, along, 1e-3f);
    EXPECT_NEAR(moments.y, across, 1e-3f);
    EXPECT_NEAR(moments.z, across, 1e-3f);

    // Spun about its centre of mass, the children follow in the hierarchy.
    body.SetAngularVelocity({0.0f, 0.0f, math::Pi / 2});
    scene.Step(50); // a quarter turn
    // A free body turns about its centre of mass, which therefore stays put although the root
    // object moves.
    EXPECT_NEAR(body.GetWorldCenterOfMass().x, comX, 1e-3f);
    EXPECT_NEAR(small.GetTransform().GetPosition().x, comX, 0.02f);
    // The small ball starts 1.778 m to the right of the centre of mass, so a quarter turn leaves
    // it straight above by the same distance.
    EXPECT_NEAR(small.GetTransform().GetPosition().y, 1.0f - comX, 0.02f);
}

TEST(PhysicsRigidbodyTest, InterpolationGivesEvenMotionAtNinetyFramesPerSecond) {
    for (bool smooth : {true, false}) {
        SCOPED_TRACE(smooth);
        PhysicsTestScene scene;
        GameObject& ball = scene.Ball({0.0f, 0.0f, 0.0f});
        Rigidbody& body = BodyOf(ball);
        body.useGravity = false;
        body.angularDrag = 0.0f;
        body.interpolation = smooth ? RigidbodyInterpolation::Interpolate : RigidbodyInterpolation::None;
        body.SetVelocity({1.0f, 0.0f, 0.0f});
        // A frame of 11.1 ms is shorter than the 20 ms step: nine frames hold five steps, so some
        // frames run no step at all.
        const float frame = 1.0f / 90.0f;
        float last = 0.0f;
        float worst = 0.0f;
        int still = 0;
        for (int i = 0; i < 180; ++i) {
            // Ticks the engine directly, because scene.Step() would make each frame exactly one
            // step long and leave nothing to interpolate.
            scene.engine.Tick(frame);
            const float x = ball.GetTransform().GetPosition().x;
            // The first frames are left out of the statistics; the display has yet to get going
            // from the starting pose.
            if (i > 3) {
                // At 1 m/s even motion covers exactly one frame time per frame, 0.0111 m, so the
                // difference is the visible jitter.
                worst = std::max(worst, std::abs((x - last) - frame));
                if (x == last) ++still;
            }
            last = x;
        }
        if (smooth) {
            EXPECT_LT(worst, 2e-4f);
            EXPECT_EQ(still, 0);
            // Shown one step behind the simulation.
            EXPECT_NEAR(body.GetPosition().x - ball.GetTransform().GetPosition().x, Dt, Dt);
        } else {
            // About four frames in nine run no step, some 80 of the 180, so the limit of 40 leaves
            // ample room.
            EXPECT_GT(still, 40); // frames with no step show no motion
        }
    }
}

TEST(PhysicsRigidbodyTest, ANonFiniteBodyIsPutBackAtRestAndLoggedOnce) {
    // The first two put a bad value straight into the velocity. The force goes bad by another
    // route, being held until the step turns it into velocity.
    const std::function<void(Rigidbody&)> injections[] = {
        [](Rigidbody& b) { b.SetVelocity({NAN, 0.0f, 0.0f}); },
        [](Rigidbody& b) { b.SetAngularVelocity({0.0f, INFINITY, 0.0f}); },
        [](Rigidbody& b) { b.AddForce({0.0f, -INFINITY, 0.0f}, ForceMode::Force); },
    };
    for (size_t k = 0; k < std::size(injections); ++k) {
        SCOPED_TRACE(k);
        PhysicsTestScene scene;
        scene.Ground();
        GameObject& bad = scene.Box({0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, 1.0f, "BadCrate");
        GameObject& bystander = scene.Ball({3.0f, 0.5f, 0.0f}, 0.5f, 1.0f, "Bystander");
        // Lets both bodies settle, so the poses stored below are resting poses and later
        // differences come from the fault.
        scene.Step(30);
        const Vec3 before = bad.GetTransform().GetPosition();
        const Vec3 bystanderBefore = bystander.GetTransform().GetPosition();
        // Begins after the set-up, so the count covers just the two injections.
        LogCapture log;
        injections[k](BodyOf(bad));
        scene.Step();
        EXPECT_NEAR(glm::length(bad.GetTransform().GetPosition() - before), 0.0f, 1e-4f);
        // Exactly zero: the body is put back at rest instead of keeping the part of its velocity
        // that was still finite.
        EXPECT_EQ(BodyOf(bad).GetVelocity(), Vec3(0.0f));
        EXPECT_EQ(BodyOf(bad).GetAngularVelocity(), Vec3(0.0f));
        EXPECT_EQ(log.Count(LogLevel::Error, "BadCrate"), 1) << log.All();
        // The fault must not spread to a body that merely shares the world.
        EXPECT_NEAR(glm::length(bystander.GetTransform().GetPosition() - bystanderBefore), 0.0f, 1e-3f);
        // It simulates on, and a second fault is not logged again.
        injections[k](BodyOf(bad));
        scene.Step(30);
        EXPECT_TRUE(math::IsFinite(bad.GetTransform().GetPosition()));
        EXPECT_NEAR(bad.GetTransform().GetPosition().y, 0.5f, 0.02f);
        // The same capture is still running, so a second message about this body would raise the
        // count to 2.
        EXPECT_EQ(log.Count(LogLevel::Error, "BadCrate"), 1);
    }
}

TEST(PhysicsRigidbodyTest, AFastBodyDoesNotTunnelThroughAThinWall) {
    // 100 m/s is 2 m per step against a wall 0.2 m thick. Static geometry
    // stops every body, swept or not, one collider or several; a moving slab
    // only the bodies that ask for the sweep.
    struct Case {
        bool continuous;
        bool compound;
        bool wallMoves;
        bool stops;
    };
    for (const Case& c : {Case{true, false, false, true}, Case{false, false, false, true}, Case{false, true, false, true},
                          Case{true, false, true, true}, Case{false, false, true, false}}) {
        SCOPED_TRACE(testing::Message() << "continuous " << c.continuous << ", compound " << c.compound
                                        << ", moving wall " << c.wallMoves);
        PhysicsTestScene scene;
        // The moving wall weighs 1000 kg against the ball's 1 kg, so the blow hardly shifts it and
        // the limits below still describe where it stands.
        GameObject& wall = c.wallMoves ? scene.Box({5.0f, 0.0f, 0.0f}, {0.2f, 4.0f, 4.0f}, 1000.0f, "Wall")
                                       : scene.StaticBox({5.0f, 0.0f, 0.0f}, {0.2f, 4.0f, 4.0f}, "Wall");
        // Otherwise the wall would fall while the ball is under way.
        if (c.wallMoves) BodyOf(wall).useGravity = false;
        GameObject& ball = scene.Ball({0.0f, 0.0f, 0.0f}, 0.25f);
        // The knob gives the body a second collider, and the body must still be stopped as a
        // whole.
        if (c.compound) {
            GameObject& knob = GameObject::Create("Knob", &ball.GetTransform());
            knob.GetTransform().SetLocalPosition({0.0f, 0.4f, 0.0f});
            knob.AddComponent<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
        }
        Rigidbody& body = BodyOf(ball);
        body.useGravity = false;
        body.continuousCollision = c.continuous;
        // Without a sweep the ball stands at x = 2, 4 and 6 after the first steps. With radius
        // 0.25 it ends at 4.25 or starts at 5.75, so it never overlaps the wall's 4.9 to 5.1 at
        // the end of a step.
        body.SetVelocity({100.0f, 0.0f, 0.0f});
        float furthest = 0.0f;
        for (int i = 0; i < 20; ++i) {
            scene.Step();
            // The furthest point is kept because a ball that passed through or bounced might be
            // elsewhere by the last step.
            furthest = std::max(furthest, ball.GetTransform().GetPosition().x);
        }
        if (c.stops) EXPECT_LT(furthest, 4.9f);
        else EXPECT_GT(furthest, 5.1f); // the case the sweep is for
    }
}

// A scene with most of what the game does: a stack, thrown balls, a jointed
// chain, a spring; recorded as raw bits after `steps` steps.
std::vector<float> RunScene(int steps) {
    // The scene lives inside the call, so each run starts from a new engine, and nothing but the
    // returned floats outlives it.
    PhysicsTestScene scene;
    scene.Ground();
    // Plain pointers into the scene; they are valid here because their state is copied out before
    // the scene is destroyed.
    std::vector<Rigidbody*> bodies;
    // Four layers of three boxes with gaps of 0.01 between layers, each shifted 0.1 along Z, so
    // the stack has to settle under uneven contacts.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            bodies.push_back(&BodyOf(scene.Box({x * 1.05f, 0.5f + y * 1.01f, 0.1f * y}, {1.0f, 1.0f, 1.0f})));
    for (int i = 0; i < 4; ++i) {
        Rigidbody& ball = BodyOf(scene.Ball({-6.0f + i, 3.0f + i, 0.3f * i}, 0.3f, 2.0f));
        ball.SetVelocity({8.0f, 2.0f, -0.5f * i});
        bodies.push_back(&ball);
    }
    Rigidbody* previous = nullptr;
    for (int i = 0; i < 6; ++i) {
        GameObject& link = scene.Box({-3.0f + 0.5f * i, 6.0f, 2.0f}, {0.45f, 0.2f, 0.2f});
        auto& joint = link.AddComponent<ConfigurableJoint>();
        // Links are 0.5 apart, so the anchor lies halfway to the previous link's centre.
        joint.anchor = {-0.25f, 0.0f, 0.0f};
        // `previous` is null for the first link, which therefore gets no connected body; the later
        // ones are chained to the link before.
        joint.connectedBody.Reset(previous);
        joint.swing1Limit = 40.0f;
        joint.swing2Limit = 60.0f;
        joint.SetDrive(5.0f, 0.5f);
        previous = &BodyOf(link);
        bodies.push_back(previous);
    }
    GameObject& anchor = GameObject::Create("Anchor");
    anchor.GetTransform().SetPosition({4.0f, 5.0f, -2.0f});
    // Kinematic, so the spring pulls the hanging ball while its own end stays in place.
    anchor.AddComponent<Rigidbody>().isKinematic = true;
    auto& spring = anchor.AddComponent<SpringJoint>();
    Rigidbody& hung = BodyOf(scene.Ball({5.0f, 4.0f, -2.0f}, 0.3f));
    spring.connectedBody.Reset(&hung);
    spring.autoConfigureConnectedAnchor = false;
    spring.spring = 80.0f;
    spring.damper = 1.0f;
    bodies.push_back(&hung);
    scene.Step(steps);
    std::vector<float> state;
    for (Rigidbody* b : bodies) {
        const Vec3 p = b->GetPosition();
        const Quat q = b->GetRotation();
        const Vec3 v = b->GetVelocity();
        // Ten floats for each of the 23 bodies (12 boxes, 4 balls, 6 links and the hung ball), in
        // the order they were added. That order must be the same in both runs for the comparison
        // to mean anything.
        state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z});
    }
    return state;
}

TEST(PhysicsRigidbodyTest, TwoRunsOfTheSameSceneAreBitIdenticalAfterAThousandSteps) {
    const std::vector<float> first = RunScene(1000);
    const std::vector<float> second = RunScene(1000);
    // Asserted first, because memcmp reads as many bytes from the second buffer as the first one
    // holds.
    ASSERT_EQ(first.size(), second.size());
    // Bits are compared rather than values: 0 and -0 would count as equal floats, and NaN would
    // never equal itself.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // And the scene did something: not everything at its start.
    EXPECT_NE(RunScene(0), first);
}

} // namespace
} // namespace wf
