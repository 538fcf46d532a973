/*
 * Tests the helpers that shape a puppet's posture: a head that turns towards a grabbed object, a
 * ground probe that drops a puppet limp in the air and stands it up on landing, a blend shape that
 * reaches its weight over time, and a speed check armed by a click. The scene fixture supplies
 * puppets, ground, frame stepping and the record of announced events. A test takes a baseline,
 * changes the scene or sends an event, advances frames with Step or Run, and compares component
 * state with that baseline.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputInjector.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "game/core/GameEvents.h"
#include "game/puppets/AdjustBlendShape.h"
#include "game/puppets/BodyTranslation.h"
#include "game/puppets/GroundDetection.h"
#include "game/puppets/HeadRotator.h"
#include "game/puppets/PuppetHandler.h"
#include "tests/game/puppets/PuppetTestScene.h"

namespace wf::test {
namespace {

// Depth-first search that tests the starting transform before its children, so the first match in
// child order wins if two share a name. The match is exact, and a name found nowhere gives null.
Transform* FindBone(Transform& under, const std::string& name) {
    if (under.GetGameObject().GetName() == name) return &under;
    for (Transform* child : under.GetChildren())
        if (Transform* found = FindBone(*child, name)) return found;
    return nullptr;
}

// Both vectors are normalised, so length does not matter: (1, 0, 0) and (0, 2, 0) have a dot
// product of 0 and give 90. The clamp keeps rounding from handing acos a value just above 1, which
// would yield NaN. A zero-length vector has no direction, so callers must not pass one.
float DegreesBetween(const Vec3& a, const Vec3& b) {
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

class HeadRotatorTest : public PuppetScene {
protected:
    struct Looker {
        HeadRotator* rotator = nullptr;
        Transform* head = nullptr; // the animated head the IK turns
    };
    // Sets dontLook before any frame runs. The head is searched for under the animator because the
    // ragdoll has a head muscle of its own, and the test is about the animated one.
    Looker MakeLooker(bool dontLook = false) {
        BuiltPuppet built = MakePuppet("Looker", Vec3(0.0f));
        Looker out;
        out.rotator = &built.animator->GetGameObject().AddComponent<HeadRotator>();
        out.rotator->dontLook = dontLook;
        out.head = FindBone(built.animator->GetTransform(), "head");
        EXPECT_NE(out.head, nullptr);
        return out;
    }
    // Degrees between where the head looks and the direction to the point.
    // The idle clip sways the head by about ten degrees either way.
    static float Off(const Looker& l, const Vec3& point) {
        return DegreesBetween(l.head->GetForward(), point - l.head->GetPosition());
    }
};

TEST_F(HeadRotatorTest, AGrabTurnsTheHeadInOverASecondAndTheReleaseTurnsItBack) {
    Ground();
    Looker looker = MakeLooker();
    GameObject& held = GameObject::Create("Held");
    held.GetTransform().SetPosition({3.0f, 1.6f, 1.0f});
    Run(0.5f);
    const float offBefore = Off(looker, held.GetTransform().GetPosition());
    // The check after the grab wants a drop of 40 degrees, which only a start well off to the side
    // leaves room for.
    ASSERT_GT(offBefore, 45.0f) << "the target is off to the side";

    GameEvents::GrabATargetEvent.Send(true, &held.GetTransform());
    Run(1.0f);
    // Each frame closes dt of the gap: 1 - (1 - 0.02)^50.
    EXPECT_NEAR(looker.rotator->lookAtWeight, 0.636f, 0.01f);
    // A drop of 40 degrees is twice the full swing of the idle sway, so the clip alone cannot pass
    // this.
    EXPECT_LT(Off(looker, held.GetTransform().GetPosition()), offBefore - 40.0f) << "the head turned to it";

    GameEvents::GrabATargetEvent.Send(false, &held.GetTransform());
    // No frame runs between the event and these two checks: the release must clear the flag and
    // the target inside Send.
    EXPECT_FALSE(looker.rotator->ikActive);
    EXPECT_EQ(looker.rotator->lookAtObject.Get(), nullptr);
    Run(0.5f);
    EXPECT_NEAR(Off(looker, held.GetTransform().GetPosition()), offBefore, 15.0f) << "looking ahead again";
}

TEST_F(HeadRotatorTest, APuppetThatDoesNotLookNeverTurns) {
    Ground();
    Looker looker = MakeLooker(/*dontLook*/ true);
    GameObject& held = GameObject::Create("Held");
    held.GetTransform().SetPosition({3.0f, 1.6f, 1.0f});
    Run(0.5f);
    const float offBefore = Off(looker, held.GetTransform().GetPosition());
    GameEvents::GrabATargetEvent.Send(true, &held.GetTransform());
    Run(1.0f);
    // Compared exactly, because a single frame of blending would already leave a weight of about
    // 0.02.
    EXPECT_EQ(looker.rotator->lookAtWeight, 0.0f);
    EXPECT_NEAR(Off(looker, held.GetTransform().GetPosition()), offBefore, 15.0f) << "only the idle sway";
}

TEST_F(HeadRotatorTest, AForcedLookGoesBackToItsOwnTargetAndATimedLookEndsOnGameTime) {
    Ground();
    Looker looker = MakeLooker();
    GameObject& own = GameObject::Create("Own");
    own.GetTransform().SetPosition({-3.0f, 1.6f, 1.0f});
    GameObject& held = GameObject::Create("Held");
    held.GetTransform().SetPosition({3.0f, 1.6f, 1.0f});
    // With forceLookAt and a target set by hand, the IK has to switch on after one frame without
    // any grab event.
    looker.rotator->forceLookAt = true;
    looker.rotator->lookAtObject.Reset(&own.GetTransform());
    Step();
    EXPECT_TRUE(looker.rotator->ikActive);
    GameEvents::GrabATargetEvent.Send(true, &held.GetTransform());
    EXPECT_EQ(looker.rotator->lookAtObject.Get(), &held.GetTransform());
    // Unlike the unforced case, where a release leaves no target, this one must restore the target
    // held before the grab.
    GameEvents::GrabATargetEvent.Send(false, &held.GetTransform());
    EXPECT_EQ(looker.rotator->lookAtObject.Get(), &own.GetTransform()) << "its own target again";
    EXPECT_TRUE(looker.rotator->ikActive);

    looker.rotator->CompleteAnimationViaIK(0.5f);
    // The checks sit at 0.4 s and 0.6 s, one on either side of the 0.5 s limit, so the exact
    // closing frame does not matter. When the time is up even the forced target is dropped.
    Run(0.4f);
    EXPECT_TRUE(looker.rotator->ikActive);
    Run(0.2f);
    EXPECT_FALSE(looker.rotator->ikActive);
    EXPECT_EQ(looker.rotator->lookAtObject.Get(), nullptr);
}

class GroundDetectionTest : public PuppetScene {
protected:
    // The shipped puppet prefab, feet at `feet`.
    PuppetHandler& ShippedPuppet(const Vec3& feet) {
        auto prefab = Resources::LoadPrefab("Puppets/Puppet");
        EXPECT_TRUE(prefab);
        auto made = Instantiate(*prefab.Value(), feet, Quat(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_TRUE(made);
        EXPECT_NE(made.Value()->GetComponentInChildren<HeadRotator>(), nullptr) << "the prefab tracks grabs";
        EXPECT_NE(made.Value()->GetComponent<GroundDetection>(), nullptr) << "the prefab feels the ground";
        return *made.Value()->GetComponent<PuppetHandler>();
    }
    // Gives all muscles the same velocity, so the puppet leaves as one piece instead of being
    // pulled apart at its joints.
    static void Launch(PuppetHandler& handler, const Vec3& velocity) {
        for (const Muscle& m : handler.activeRagdoll->GetMuscles()) m.body->SetVelocity(velocity);
    }
};

TEST_F(GroundDetectionTest, APuppetWhoseLedgeGoesGoesLimpInTheAirAndRecoversWhenItLands) {
    Ground();
    // Centred at 0.75 and 1.5 high, the box has its top at y = 1.5, exactly where the puppet's
    // feet are placed.
    GameObject& ledge = StaticBox({0.0f, 0.75f, 0.0f}, {1.2f, 1.5f, 1.2f}, "Ledge");
    ledge.SetLayer(Layers::NameToLayer("Ground"));
    PuppetHandler& handler = ShippedPuppet({0.0f, 1.5f, 0.0f});
    ActiveRagdoll& ragdoll = *handler.activeRagdoll;
    Step();
    EXPECT_EQ(Count("StartDragEvent(Puppet, true)"), 0) << "standing: no limp before the first probe";
    Run(1.0f);
    EXPECT_EQ(ragdoll.GetState(), RagdollState::Alive) << "it stands on the ledge";
    EXPECT_EQ(ragdoll.GetPinWeight(), 1.0f);

    // The pins hold a standing puppet against any kick; a trapdoor does not.
    ledge.SetActive(false);
    Run(0.15f);
    EXPECT_EQ(ragdoll.GetState(), RagdollState::Dead) << "limp in the air";
    EXPECT_EQ(ragdoll.GetPinWeight(), 0.0f);
    // The recovery starts the moment the probe meets the floor, far below the ledge.
    int frame = 0;
    // Waits at most 150 frames and stops at the first Alive one. The frame count is kept outside
    // the loop because the last check uses it to rule out a recovery in mid-fall.
    for (; frame < 150 && ragdoll.GetState() != RagdollState::Alive; ++frame) Step();
    EXPECT_EQ(ragdoll.GetState(), RagdollState::Alive) << "it recovers on the floor";
    // Hips on the ledge would be above its top at 1.5, so a height under 1.2 can only mean the
    // floor.
    EXPECT_LT(handler.hipBone->GetPosition().y, 1.2f) << "landed on the floor, not back on the ledge";
    EXPECT_GT(frame, 10) << "not before it fell";
}

TEST_F(GroundDetectionTest, AKilledPuppetBlownUpAnnouncesNoGrabNorRecovery) {
    Ground();
    PuppetHandler& handler = ShippedPuppet({0.0f, 0.0f, 0.0f});
    Run(0.5f);
    handler.BreakThePuppet(false);
    // Drops whatever the break itself announced, so the counts below cover just the flight and the
    // landing.
    sent.clear();
    Launch(handler, {0.0f, 6.0f, 0.0f});
    Run(0.2f);
    // Announcing one would disarm the puppet that is really flying.
    EXPECT_EQ(Count("StartDragEvent(Puppet, true)"), 0) << "a dead puppet in the air is no grab";
    Run(3.0f);
    EXPECT_TRUE(handler.IsKilled());
    EXPECT_EQ(Count("StartDragEvent(Puppet, false)"), 0) << "landing revives nobody";
}

class PostureHelpersTest : public PuppetScene {
protected:
    // The time scale is global and would slow later tests. TearDown also runs after a failed
    // ASSERT, so the reset does not depend on the test reaching its end.
    void TearDown() override {
        Time::SetTimeScale(1.0f);
        PuppetScene::TearDown();
    }
};

TEST_F(PostureHelpersTest, ABlendShapeReachesItsWeightAfterTheDelayOfGameTime) {
    BuiltPuppet built = MakePuppet("Face", Vec3(0.0f));
    const int scream = built.mesh->GetBlendShapeIndex("Scream");
    ASSERT_GE(scream, 0);
    // Starting at 20 rather than 0 lets the midway check tell a gradual move from both no move and
    // a restart from zero.
    built.mesh->SetBlendShapeWeight(scream, 20.0f);
    auto& adjust = built.mesh->GetGameObject().AddComponent<AdjustBlendShape>();
    adjust.skinnedMeshRenderer.Reset(built.mesh);
    adjust.usingIndex = scream;
    adjust.delay = 0.5f;
    Time::SetTimeScale(0.5f); // half a second of game time is a whole one of real time
    adjust.AdjustTheWeightTo(100.0f);
    Run(0.5f);
    const float midway = built.mesh->GetBlendShapeWeight(scream);
    EXPECT_GT(midway, 20.0f);
    EXPECT_LT(midway, 100.0f);
    // Together the runs make 1.02 s, or 0.51 s of game time, just past the delay. Had the delay
    // counted real time, the weight would already have been 100 at the midway check.
    Run(0.52f);
    EXPECT_FLOAT_EQ(built.mesh->GetBlendShapeWeight(scream), 100.0f);
}

TEST_F(PostureHelpersTest, TheSpeedMonitorLatchesOnlyWhileTheSecondaryButtonHasItWatching) {
    Weightless();
    GameObject& go = GameObject::Create("Watched");
    Rigidbody& body = go.AddComponent<Rigidbody>();
    body.useGravity = false;
    auto& monitor = go.AddComponent<BodyTranslation>();
    monitor.rbToCheckFor.Reset(&body);
    monitor.velocityOffset = 1.0f;
    Step();
    EXPECT_FALSE(monitor.TookAction()) << "slow, but nobody asked it to watch";
    InputInjector inject;
    inject.SecondaryClick({10.0f, 10.0f});
    Step(2);
    EXPECT_TRUE(monitor.IsChecking());
    EXPECT_TRUE(monitor.TookAction());
    // Clears the latch but leaves the watch on. The speed is raised to 3, above the offset of 1,
    // before the next frame, or the resting body would latch again.
    monitor.ResetMe();
    body.SetVelocity({3.0f, 0.0f, 0.0f});
    Step();
    EXPECT_FALSE(monitor.TookAction()) << "fast enough";
    inject.SecondaryClick({10.0f, 10.0f});
    Step(2);
    // Slow again, which would trip the latch if the second click had not ended the watch.
    body.SetVelocity(Vec3(0.0f));
    Step();
    EXPECT_FALSE(monitor.IsChecking());
    EXPECT_FALSE(monitor.TookAction()) << "a second click stopped the watch";
}

} // namespace
} // namespace wf::test
