// The game's own clips and controllers under assets/Animations: they load,
// every bone path exists on the rig they are made for, loops join up, and
// the controllers behave as the puppet and the player's arm need.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ArmRig.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/puppets/PuppetMeshBuilder.h"
#include "tests/engine/animation/AnimationTestUtil.h"

namespace wf {
namespace {

class AuthoredAnimationsTest : public ::testing::Test {
protected:
    void SetUp() override { Resources::SetRoots({}, WEBFLING_ASSET_ROOT); }
    void TearDown() override { Resources::SetRoots({}, {}); }

    // Every curve's bone exists below `rig`, and a position curve starts at
    // the bone's rest offset (position keys are absolute, so a wrong one
    // would make the bone jump when the clip starts).
    static void ExpectFitsRig(const AnimationClip& clip, Transform& rig) {
        for (const AnimationCurve& curve : clip.curves) {
            Transform* bone = rig.Find(curve.path);
            ASSERT_NE(bone, nullptr) << clip.GetResourcePath() << ": \"" << curve.path << "\" is not on the rig";
            if (curve.property == CurveProperty::LocalPosition) {
                EXPECT_LT(glm::length(curve.SamplePosition(0) - bone->GetLocalPosition()), 1e-5f)
                    << clip.GetResourcePath() << ": " << curve.path;
            }
        }
    }
    // Every curve ends where it starts, so the loop (or the way back to idle)
    // shows no seam.
    static void ExpectEndsWhereItStarts(const AnimationClip& clip) {
        const float end = clip.GetLength();
        for (const AnimationCurve& curve : clip.curves) {
            if (curve.property == CurveProperty::LocalRotation) {
                EXPECT_LT(AngleBetween(curve.SampleRotation(0), curve.SampleRotation(end)), 1e-3f)
                    << clip.GetResourcePath() << ": " << curve.path;
            } else {
                EXPECT_LT(glm::length(curve.SamplePosition(0) - curve.SamplePosition(end)), 1e-6f)
                    << clip.GetResourcePath() << ": " << curve.path;
            }
        }
    }
    // The largest angle from its start pose that a rotation curve reaches.
    static float Reach(const AnimationClip& clip, const std::string& path) {
        float most = 0;
        for (const AnimationCurve& curve : clip.curves)
            if (curve.path == path && curve.property == CurveProperty::LocalRotation)
                for (float t = 0; t <= clip.GetLength(); t += 0.01f)
                    most = std::max(most, AngleBetween(curve.SampleRotation(0), curve.SampleRotation(t)));
        return most;
    }

    LogCapture log;
    Engine engine;
};

TEST_F(AuthoredAnimationsTest, PuppetIdleBreathesAndLooksAroundOnThePuppetSkeleton) {
    auto clip = LoadOrFail<AnimationClip>("Animations/PuppetIdle");
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->loop);
    EXPECT_GE(clip->GetLength(), 3.0f);
    EXPECT_LE(clip->GetLength(), 4.0f);
    GameObject& puppet = GameObject::Create("Puppet");
    PuppetSkeleton::CreateSkeleton(puppet.GetTransform());
    ExpectFitsRig(*clip, puppet.GetTransform());
    ExpectEndsWhereItStarts(*clip);
    const float look = Reach(*clip, "pelvis/spine/chest/head");
    EXPECT_GT(look, 10.0f) << "a visible look around";
    EXPECT_LT(look, 30.0f);
    for (const char* body : {"pelvis/spine", "pelvis/spine/chest"}) {
        EXPECT_GT(Reach(*clip, body), 0.5f) << body << " moves";
        EXPECT_LT(Reach(*clip, body), 5.0f) << body << " moves gently";
    }
}

TEST_F(AuthoredAnimationsTest, ThePuppetControllerIdlesWithAnIKPass) {
    auto c = LoadOrFail<AnimatorController>("Animations/Puppet");
    ASSERT_TRUE(c);
    ASSERT_FALSE(c->layers.empty());
    EXPECT_TRUE(c->layers[0].ikPass) << "head tracking sets its look-at in the IK pass";

    GameObject& puppet = GameObject::Create("Puppet");
    PuppetSkeleton::CreateSkeleton(puppet.GetTransform());
    Animator& a = puppet.AddComponent<Animator>();
    a.controller = AssetRef<AnimatorController>("Animations/Puppet", c);
    Transform* head = a.GetBoneTransform("head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(a.GetHeadBone(), head);
    float mostYaw = 0;
    for (int frame = 0; frame < 200; ++frame) {
        engine.Tick(0.02f);
        mostYaw = std::max(mostYaw, std::abs(YawOf(head->GetLocalRotation())));
    }
    EXPECT_TRUE(a.IsInState("Idle"));
    EXPECT_GT(mostYaw, 10.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << log.All();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.All();
}

TEST_F(AuthoredAnimationsTest, TheArmClipsFitTheArmRigAndReturnToRest) {
    GameObject& arm = GameObject::Create("PlayerArm");
    const std::vector<Transform*> bones = ArmRig::CreateSkeleton(arm.GetTransform());
    ASSERT_EQ(bones.size(), static_cast<size_t>(ArmRig::BoneCount));
    for (size_t i = 0; i < bones.size(); ++i) EXPECT_EQ(arm.GetTransform().Find(ArmRig::GetBonePaths()[i]), bones[i]);

    auto idle = LoadOrFail<AnimationClip>("Animations/ArmIdle");
    auto shoot = LoadOrFail<AnimationClip>("Animations/ArmShoot");
    ASSERT_TRUE(idle && shoot);
    EXPECT_TRUE(idle->loop);
    EXPECT_FALSE(shoot->loop);
    EXPECT_NEAR(shoot->GetLength(), 0.35f, 0.05f);
    for (const AnimationClip* clip : {idle.get(), shoot.get()}) {
        ExpectFitsRig(*clip, arm.GetTransform());
        ExpectEndsWhereItStarts(*clip);
    }

    // The shot thrusts the arm forward, then recoils behind its rest.
    float forward = 0, back = 0;
    for (const AnimationCurve& curve : shoot->curves)
        if (curve.path == "shoulder" && curve.property == CurveProperty::LocalPosition)
            for (float t = 0; t <= shoot->GetLength(); t += 0.005f) {
                forward = std::max(forward, curve.SamplePosition(t).z);
                back = std::min(back, curve.SamplePosition(t).z);
            }
    EXPECT_GT(forward, 0.05f);
    EXPECT_LT(back, -0.01f);
}

TEST_F(AuthoredAnimationsTest, TheArmShootsOnItsTriggerAndSettlesBackToIdle) {
    GameObject& arm = GameObject::Create("PlayerArm");
    ArmRig::CreateSkeleton(arm.GetTransform());
    Animator& a = arm.AddComponent<Animator>();
    a.controller = AssetRef<AnimatorController>("Animations/Arm", LoadOrFail<AnimatorController>("Animations/Arm"));
    auto run = [&](float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.02f) engine.Tick(0.02f);
    };
    run(0.5f);
    EXPECT_TRUE(a.IsInState("Idle"));

    // A touch: "Shoot"; the thrust plays out and the arm returns by itself.
    a.SetTrigger("Shoot");
    run(0.02f);
    EXPECT_TRUE(a.IsInState("Shoot"));
    run(0.5f);
    EXPECT_TRUE(a.IsInState("Idle"));

    // Lifting the finger after that sets "Idle" while idling; it must not
    // linger and cut the next shot short.
    a.SetTrigger("Idle");
    run(0.2f);
    a.SetTrigger("Shoot");
    run(0.1f);
    EXPECT_TRUE(a.IsInState("Shoot"));

    // Lifting the finger during the thrust settles it back at once.
    a.SetTrigger("Idle");
    run(0.02f);
    EXPECT_TRUE(a.IsInState("Idle"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << log.All();
}

} // namespace
} // namespace wf
