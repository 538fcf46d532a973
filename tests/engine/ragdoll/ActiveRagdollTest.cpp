// The controller's pins, drives and states on the shared humanoid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "game/puppets/PuppetSkeleton.h"
#include "tests/engine/ragdoll/RagdollTestScene.h"

namespace wf {
namespace {

using test::RagdollTestScene;
// The step counts below rely on a step of 0.02 s: 500 steps are ten seconds and 50 steps are one.
// With another step length the durations and several expected blends would shift.
constexpr float Dt = RagdollTestScene::Dt;

// The index from FindMuscle is used unchecked, so the name must be one the puppet has. The result
// is the animated bone the muscle follows, not its body; turning it is how a test plays an
// animation.
Transform& TargetOf(const ActiveRagdoll& ragdoll, const char* muscle) {
    return *ragdoll.GetMuscles()[static_cast<size_t>(ragdoll.FindMuscle(muscle))].target;
}

ConfigurableJoint& JointOf(const ActiveRagdoll& ragdoll, const char* muscle) {
    return *ragdoll.GetMuscles()[static_cast<size_t>(ragdoll.FindMuscle(muscle))].joint;
}

// Takes away both supports, the pins and the living muscle drives, with no blend in between. The
// zero blend time stays set, so a caller that wants a gradual recovery has to set its own
// afterwards.
void GoLimp(ActiveRagdoll& ragdoll) {
    ragdoll.SetStateBlendTime(0.0f);
    ragdoll.SetPinWeight(0.0f);
    ragdoll.SetState(RagdollState::Dead);
}

// Runs the same ten seconds undisturbed, with a moving skeleton and with a ball strike. The error
// is taken after each step, so a brief excursion counts as much as a lasting one.
TEST(ActiveRagdollTest, APinnedPuppetStaysWithinFiveCentimetresOfItsSkeletonForTenSeconds) {
    enum class Disturbance { None, SwayingSkeleton, BallInTheChest };
    for (Disturbance d : {Disturbance::None, Disturbance::SwayingSkeleton, Disturbance::BallInTheChest}) {
        SCOPED_TRACE(static_cast<int>(d));
        RagdollTestScene scene;
        ActiveRagdoll& ragdoll = scene.Puppet();
        Transform& chest = TargetOf(ragdoll, "chest");
        Transform& arm = TargetOf(ragdoll, "upperArmLeft");
        Transform& forearm = TargetOf(ragdoll, "lowerArmRight");
        GameObject* ball = nullptr;
        float worst = 0.0f, worstBeforeBall = 0.0f;
        for (int i = 0; i < 500; ++i) {
            const float t = static_cast<float>(i) * Dt;
            // 450 steps are nine seconds, which leaves the last 50 steps, one second, for the
            // bodies to settle under the tighter 0.01 bound at the end.
            if (d == Disturbance::SwayingSkeleton && i < 450) {
                // For nine seconds the animation leans the chest, swings one
                // arm and bends the other elbow; then it holds still.
                chest.SetLocalRotation(math::Euler({10.0f * std::sin(math::Pi * t), 0.0f, 0.0f}));
                arm.SetLocalRotation(math::Euler({-30.0f * std::sin(2.0f * math::Pi * t), 0.0f, 0.0f}));
                // One minus the cosine runs from 0 to 2, so the elbow goes from 0 to -60 degrees
                // (at t = 0.5) and back without a positive angle, which its joint would resist.
                forearm.SetLocalRotation(math::Euler({-30.0f * (1.0f - std::cos(2.0f * math::Pi * t)), 0.0f, 0.0f}));
            }
            // By step 100, two seconds in, the pinned puppet has had time to settle. The worst
            // error so far is kept so that the effect of the ball can be told from ordinary sag.
            // Without gravity the ball flies level at chest height.
            if (d == Disturbance::BallInTheChest && i == 100) {
                worstBeforeBall = worst;
                ball = &scene.Ball({0.0f, 1.3f, -1.0f}, 0.1f, 2.0f, "Ball");
                ball->GetComponent<Rigidbody>()->useGravity = false;
                ball->GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, 8.0f});
            }
            scene.Step();
            worst = std::max(worst, test::WorstPinError(ragdoll));
        }
        EXPECT_LT(worst, 0.05f);
        EXPECT_LT(test::WorstPinError(ragdoll), 0.01f); // and settled again at the end
        if (ball) {
            // The ball starts at 8 along Z, so ending below 4 means it lost more than half its
            // speed on the way. Without this check a ball that missed would leave the pin test
            // passing for nothing.
            EXPECT_LT(ball->GetComponent<Rigidbody>()->GetVelocity().z, 4.0f); // it did hit the puppet
            EXPECT_GT(worst, worstBeforeBall + 0.002f);                      // which gave way a little
        }
    }
}

// Covers the living state too: muscle drives only hold the parts relative to each other, so
// without pins even an alive puppet falls. The half second with pins first shows that the head
// really stood above 1.4 before it dropped.
TEST(ActiveRagdollTest, WithoutPinsThePuppetCollapses) {
    for (RagdollState state : {RagdollState::Alive, RagdollState::Dead}) {
        SCOPED_TRACE(static_cast<int>(state));
        RagdollTestScene scene;
        ActiveRagdoll& ragdoll = scene.Puppet();
        scene.Run(0.5f);
        const float standingHead = test::BodyOf(ragdoll, "head").GetPosition().y;
        ragdoll.SetPinWeight(0.0f);
        ragdoll.SetState(state);
        scene.Run(4.0f);
        EXPECT_GT(standingHead, 1.4f);
        EXPECT_LT(test::BodyOf(ragdoll, "head").GetPosition().y, 0.45f);
        EXPECT_LT(test::BodyOf(ragdoll, "pelvis").GetPosition().y, 0.45f);
        EXPECT_TRUE(test::AllFinite(ragdoll));
    }
}

// Follows the blend from alive to dead step by step and then back. The joint's drives must track
// it at every step, not just arrive at the right end values.
TEST(ActiveRagdollTest, StateSwitchesBlendTheDrivesOverTheBlendTimeSetForThem) {
    for (float blend : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(blend);
        RagdollTestScene scene;
        ActiveRagdoll& ragdoll = scene.Puppet();
        const ConfigurableJoint& joint = JointOf(ragdoll, "chest");
        scene.Step(5);
        ASSERT_FLOAT_EQ(joint.driveSpring, ragdoll.muscleSpring);
        // The time is set after the state, within the frame: it still applies to this switch.
        ragdoll.SetState(RagdollState::Dead);
        ragdoll.SetStateBlendTime(blend);
        const float dead = ragdoll.deadMuscleWeight;
        // Rounded because the float quotient may fall just short of a whole number. A blend of 0.5
        // gives 25 + 3 = 28 steps; the three extra ones check that the blend stays at 0 once it
        // gets there.
        const int steps = static_cast<int>(std::lround(blend / Dt)) + 3;
        for (int k = 1; k <= steps; ++k) {
            scene.Step();
            // The blend falls linearly: with 0.5 s, step 5 gives 1 - 5 * 0.02 / 0.5 = 0.8. A blend
            // time of 0 is handled apart, since it would divide by zero, and must be finished on
            // the first step.
            const float expected = blend > 0.0f ? std::max(0.0f, 1.0f - static_cast<float>(k) * Dt / blend) : 0.0f;
            ASSERT_NEAR(ragdoll.GetAliveBlend(), expected, 1e-4f) << "step " << k;
            // Spring and damper share one factor, which runs from 1 when alive down to
            // deadMuscleWeight when dead. A dead puppet therefore keeps that share of its drives
            // rather than dropping to zero.
            ASSERT_NEAR(joint.driveSpring, ragdoll.muscleSpring * (dead + (1.0f - dead) * expected), 1e-3f);
            ASSERT_NEAR(joint.driveDamper, ragdoll.muscleDamper * (dead + (1.0f - dead) * expected), 1e-4f);
        }
        // Back to alive over a different time, set before the switch this time.
        ragdoll.SetStateBlendTime(0.2f);
        // The loop above ended at a blend of 0, so five steps, 0.1 s of the 0.2 s, reach 0.5 and
        // the next five complete it.
        ragdoll.SetState(RagdollState::Alive);
        scene.Step(5);
        EXPECT_NEAR(ragdoll.GetAliveBlend(), 0.5f, 1e-4f);
        scene.Step(5);
        EXPECT_FLOAT_EQ(ragdoll.GetAliveBlend(), 1.0f);
        EXPECT_FLOAT_EQ(joint.driveSpring, ragdoll.muscleSpring);
    }
}

TEST(ActiveRagdollTest, ACollapsedPuppetStandsAgainWhenAliveWithItsPinRampedUp) {
    RagdollTestScene scene;
    ActiveRagdoll& ragdoll = scene.Puppet();
    scene.Step(5);
    GoLimp(ragdoll);
    scene.Run(3.0f);
    // The recovery below proves something only if the puppet is really down first, so the test
    // stops here when it is not.
    ASSERT_LT(test::BodyOf(ragdoll, "head").GetPosition().y, 0.5f);
    // As the handler recovers: alive over half a second, the pin ramped over one.
    ragdoll.SetState(RagdollState::Alive);
    ragdoll.SetStateBlendTime(0.5f);
    float fastest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        // The pin weight is 0 at i = 0, 0.5 at i = 25 and 1 from i = 50 on. The remaining three
        // seconds at full weight give the bodies time to reach their targets. The peak speed is
        // tracked throughout, since too strong a pull would show there and not in the final pose.
        ragdoll.SetPinWeight(std::min(1.0f, static_cast<float>(i) / 50.0f));
        scene.Step();
        fastest = std::max(fastest, test::FastestBody(ragdoll));
    }
    EXPECT_LT(test::WorstPinError(ragdoll), 0.03f);
    EXPECT_LT(fastest, 12.0f); // it springs up (about 8 m/s at the hands), not apart
    EXPECT_TRUE(test::AllFinite(ragdoll));
}

TEST(ActiveRagdollTest, HangingByTheChestFromASpringItSwingsAsARagdollForTwentySeconds) {
    for (RagdollState state : {RagdollState::Alive, RagdollState::Dead}) {
        SCOPED_TRACE(static_cast<int>(state));
        RagdollTestScene scene(false);
        ActiveRagdoll& ragdoll = scene.Puppet({0.0f, 2.0f, 0.0f});
        ragdoll.SetPinWeight(0.0f);
        ragdoll.SetState(state);
        Rigidbody& chest = test::BodyOf(ragdoll, "chest");
        // The web: a kinematic anchor that game code moves, on a stiff damped spring.
        GameObject& web = GameObject::Create("Web");
        // The anchor starts 0.5 above the chest while the spring allows 0.3, so it is already
        // stretched by 0.2 and pulls from the first step.
        const Vec3 top = chest.GetPosition() + Vec3(0.0f, 0.5f, 0.0f);
        web.GetTransform().SetPosition(top);
        web.AddComponent<Rigidbody>().isKinematic = true;
        auto& spring = web.AddComponent<SpringJoint>();
        spring.connectedBody.Reset(&chest);
        // The connected anchor is set by hand to the chest body's own origin, directly below the
        // web at the start.
        spring.autoConfigureConnectedAnchor = false;
        spring.connectedAnchor = Vec3(0.0f);
        spring.spring = 3000.0f;
        spring.damper = 100.0f;
        spring.maxDistance = 0.3f;

        float fastest = 0.0f, widestGap = 0.0f, farthest = 0.0f, pelvisLeft = 0.0f, pelvisRight = 0.0f;
        float peakAfterRelease[2] = {0.0f, 0.0f}; // 10..15 s and 15..20 s
        bool finite = true;
        for (int i = 0; i < 1000; ++i) {
            // The anchor's path is a circle of radius 1 that begins at offset zero, so there is no
            // jump at the start. One turn takes two seconds; after five turns it is back near its
            // starting point, where it is left.
            const float t = static_cast<float>(i) * Dt;
            // Ten seconds swung round in a circle, then left to swing.
            if (t < 10.0f)
                web.GetComponent<Rigidbody>()->MovePosition(
                    top + Vec3(std::sin(math::Pi * t), 0.0f, 1.0f - std::cos(math::Pi * t)));
            scene.Step();
            finite = finite && test::AllFinite(ragdoll);
            const float speed = test::FastestBody(ragdoll);
            fastest = std::max(fastest, speed);
            if (t >= 10.0f) {
                // Compares two equal five-second windows after the release. If the joints or the
                // spring fed energy in, the later peak would exceed the earlier one by more than
                // the 5 percent allowed.
                float& peak = peakAfterRelease[t < 15.0f ? 0 : 1];
                peak = std::max(peak, speed);
            }
            // A joint that holds keeps its two anchors together, so their distance shows how far
            // it has been pulled apart. The root muscle has no joint and is passed over.
            for (const Muscle& m : ragdoll.GetMuscles())
                if (m.joint)
                    widestGap = std::max(widestGap, glm::length(m.joint->GetWorldAnchor() - m.joint->GetWorldConnectedAnchor()));
            farthest = std::max(farthest, glm::length(chest.GetPosition() - web.GetTransform().GetPosition()));
            const float x = test::BodyOf(ragdoll, "pelvis").GetPosition().x;
            pelvisLeft = std::min(pelvisLeft, x);
            pelvisRight = std::max(pelvisRight, x);
        }
        EXPECT_TRUE(finite);
        EXPECT_LT(fastest, 25.0f); // the legs whip round at up to about 18 m/s
        EXPECT_LT(widestGap, 0.05f);
        EXPECT_LT(farthest, 2.0f); // 0.3 m of slack, the rest the spring's stretch
        EXPECT_GT(pelvisRight - pelvisLeft, 1.0f); // it swung with the web
        // Swinging free, it gains no energy.
        EXPECT_LE(peakAfterRelease[1], peakAfterRelease[0] * 1.05f);
    }
}

// Asks each limb for a turn its joint allows and then for one against its stop. The bodies must
// follow the first to within 10 degrees and stay near straight on the second, even though the
// target bone itself is turned all the way.
TEST(ActiveRagdollTest, KneesAndElbowsBendOnlyOneWay) {
    struct Case {
        const char* bone;
        float asked;         // degrees about the bone's X axis
        float low, high;     // where the joint may end up
    };
    const Case cases[] = {
        {"lowerLegLeft", 90.0f, 80.0f, 100.0f},    // the foot goes back
        {"lowerLegLeft", -60.0f, -8.0f, 2.0f},     // and not forwards
        {"lowerArmRight", -90.0f, -100.0f, -80.0f}, // the hand comes forwards
        {"lowerArmRight", 60.0f, -2.0f, 8.0f},      // and not back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bone << " " << c.asked);
        RagdollTestScene scene;
        ActiveRagdoll& ragdoll = scene.Puppet();
        scene.Step(5);
        TargetOf(ragdoll, c.bone).SetLocalRotation(math::Euler({c.asked, 0.0f, 0.0f}));
        scene.Run(2.0f);
        // Measured on the bodies: the turn of the limb about X relative to its parent.
        const Muscle& m = ragdoll.GetMuscles()[static_cast<size_t>(ragdoll.FindMuscle(c.bone))];
        const Quat relative = glm::inverse(m.joint->connectedBody->GetRotation()) * m.body->GetRotation();
        // For a turn about X the quaternion holds the sine and cosine of half the angle in x and
        // w, hence the factor of 2. At 90 degrees both are about 0.707, atan2 gives 45 and the
        // result is 90.
        const float bent = 2.0f * std::atan2(relative.x, relative.w) * math::Rad2Deg;
        EXPECT_GE(bent, c.low);
        EXPECT_LE(bent, c.high);
    }
}

// Steps 300 + 300 + 400 = 1000 times through standing, limp and recovering, in a scene of its own
// so that nothing carries over between runs. Returns ten floats per muscle: position, rotation and
// velocity.
std::vector<float> ScriptedRun() {
    RagdollTestScene scene;
    ActiveRagdoll& ragdoll = scene.Puppet();
    scene.Step(300);
    GoLimp(ragdoll);
    scene.Step(300);
    ragdoll.SetState(RagdollState::Alive);
    ragdoll.SetStateBlendTime(0.5f);
    for (int i = 0; i < 400; ++i) {
        ragdoll.SetPinWeight(std::min(1.0f, static_cast<float>(i) / 50.0f));
        scene.Step();
    }
    std::vector<float> state;
    for (const Muscle& m : ragdoll.GetMuscles()) {
        const Vec3 p = m.body->GetPosition();
        const Quat q = m.body->GetRotation();
        const Vec3 v = m.body->GetVelocity();
        state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z});
    }
    return state;
}

TEST(ActiveRagdollTest, TwoRunsAreBitIdenticalAfterAThousandSteps) {
    const std::vector<float> a = ScriptedRun();
    const std::vector<float> b = ScriptedRun();
    ASSERT_EQ(a.size(), b.size());
    // Compares the bits, not the values: memcmp tells 0.0 from -0.0, and NaNs with equal bits
    // match, where == would do the opposite. The size check before it keeps the read inside both
    // arrays.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

TEST(ActiveRagdollTest, BadMusclesAreLoggedAndLeftOutWhileTheRestStands) {
    RagdollTestScene scene;
    ActiveRagdoll& ragdoll = scene.Puppet({0.0f, 0.0f, 0.0f}, "Bad");
    std::vector<Muscle>& muscles = ragdoll.muscles;
    // The indices are looked up before the damage is done. They are 3, 4 and 5, the numbers the
    // messages below must name.
    const int head = ragdoll.FindMuscle("head");
    const int arm = ragdoll.FindMuscle("upperArmLeft");
    const int forearm = ragdoll.FindMuscle("lowerArmLeft");
    muscles[static_cast<size_t>(head)].body.Reset();
    muscles[static_cast<size_t>(forearm)].parentIndex = 42;
    muscles[static_cast<size_t>(arm)].target.Reset();
    // Has to exist before the first step, because the messages about the damaged muscles are
    // expected from the steps that follow.
    LogCapture log;
    scene.Step(2);
    EXPECT_TRUE(log.Contains("ragdoll 'Ragdoll': muscle 3 ('head') has no body"));
    EXPECT_TRUE(log.Contains("muscle 5 ('lowerArmLeft') has parentIndex 42"));
    EXPECT_TRUE(log.Contains("muscle 4 ('upperArmLeft') has no target bone"));

    // Indices outside the list: each call names itself and the index.
    ragdoll.DisconnectMuscleRecursive(12);
    ragdoll.DisableMuscleColliders(-1);
    EXPECT_FALSE(ragdoll.IsDisconnected(99));
    EXPECT_TRUE(log.Contains("DisconnectMuscleRecursive(12) names no muscle; it has 12"));
    EXPECT_TRUE(log.Contains("DisableMuscleColliders(-1) names no muscle"));
    EXPECT_TRUE(log.Contains("IsDisconnected(99) names no muscle"));
    // A NaN must be refused rather than stored: the weight is still 1 afterwards, and the standing
    // check below depends on that.
    ragdoll.SetPinWeight(std::nanf(""));
    EXPECT_TRUE(log.Contains("pin weight nan is not a number"));
    EXPECT_FLOAT_EQ(ragdoll.GetPinWeight(), 1.0f);

    // The body behind the unusable head is left to itself; the rest stands.
    scene.Run(3.0f);
    float worst = 0.0f;
    // The three damaged muscles are left out, since one has no body and another no target to
    // measure with.
    for (const char* name : {"pelvis", "spine", "chest", "upperArmRight", "lowerLegLeft", "lowerLegRight"}) {
        const Muscle& m = muscles[static_cast<size_t>(ragdoll.FindMuscle(name))];
        worst = std::max(worst, glm::length(m.body->GetPosition() - m.target->GetPosition()));
    }
    EXPECT_LT(worst, 0.05f);
    EXPECT_TRUE(test::AllFinite(ragdoll));
    // Each problem is told once, not every step.
    EXPECT_EQ(log.Count(LogLevel::Warning, "has no body"), 1);
}

} // namespace
} // namespace wf
