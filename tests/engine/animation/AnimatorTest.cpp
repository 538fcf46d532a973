// The Animator's state machine through the engine's frame loop: triggers,
// exit times, Play, cross-fades, layers, enabling and stopping, clocks, and
// what it says about names it does not know.
#include <string>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/DesignerEvent.h"
#include "tests/engine/animation/AnimationTestUtil.h"

namespace wf {
namespace {

Quat Euler(float x, float y, float z) { return math::Euler({x, y, z}); }

// `fields` is the inside of the JSON object without its braces, which are added here.
std::string Clip(const std::string& fields) { return R"({"type": "AnimationClip", "fields": {)" + fields + "}}"; }

// A still pose of the head, turned `yaw` degrees.
std::string HeadPose(int yaw) {
    // With a single key at time 0 the curve has one value at every time, so the yaw alone tells
    // which state, or which share of a cross-fade, is showing.
    return Clip(R"("length": 1, "loop": true, "curves": [{"path": "body/head", "property": "LocalRotation",
        "keys": [{"time": 0, "value": [0, )" + std::to_string(yaw) + R"(, 0]}]}])");
}

// Tests set a trigger or call Play, step frames with Run and read the result back from the head's
// yaw. The numbers they expect mostly follow from Test/Turn, where normalised time t shows 90 * t
// degrees.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets.Write("Test/PoseA", HeadPose(0));
        assets.Write("Test/PoseB", HeadPose(90));
        // One second turning the head from 0 to 90 degrees, evenly.
        assets.Write("Test/Turn", Clip(R"("length": 1, "curves": [{"path": "body/head", "property": "LocalRotation",
            "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]}])"));
        assets.Write("Test/Lean", Clip(R"("length": 1, "loop": true, "curves": [{"path": "body",
            "property": "LocalRotation", "keys": [{"time": 0, "value": [30, 0, 0]}]}])"));
        // The exit time is normalised, so 1 means the end of the clip. The "Idle" trigger has
        // canTransitionToSelf false, so it cannot fire while Idle plays and stays set. B and Lean
        // hold until a trigger or a call moves on.
        assets.Write("Test/Machine", R"({"type": "AnimatorController", "fields": {"layers": [{
            "name": "Base", "defaultState": "Idle",
            "states": [
              {"name": "Idle", "clip": "Test/PoseA"},
              {"name": "Shoot", "clip": "Test/Turn", "transitions": [{"destination": "Idle", "exitTime": 1}]},
              {"name": "B", "clip": "Test/PoseB"},
              {"name": "Lean", "clip": "Test/Lean"}],
            "anyState": [
              {"destination": "Shoot", "trigger": "Shoot"},
              {"destination": "Idle", "trigger": "Idle", "canTransitionToSelf": false},
              {"destination": "B", "trigger": "Go", "duration": 0.25},
              {"destination": "Lean", "trigger": "Lean"}]}]}})");
        root = &GameObject::Create("Rig");
        head = &MakeChain(root->GetTransform(), "body/head");
        body = head->GetParent();
    }

    Animator& MakeAnimator(GameObject& on, const std::string& path = "Test/Machine") {
        Animator& a = on.AddComponent<Animator>();
        a.controller = AssetRef<AnimatorController>(path, LoadOrFail<AnimatorController>(path));
        return a;
    }
    Animator& MakeAnimator(const std::string& path = "Test/Machine") { return MakeAnimator(*root, path); }
    // An eighth of a second is exact in binary, so frame times add up without rounding: eight
    // frames make exactly 1 s, and the exit time falls on a known frame.
    void Run(int frames, float dt = 0.125f) {
        for (int i = 0; i < frames; ++i) engine.Tick(dt);
    }
    float HeadYaw() const { return YawOf(head->GetLocalRotation()); }

    // Members are destroyed in reverse order, so the engine goes first, while the asset root and
    // log capture still exist.
    LogCapture log;
    TempAssetRoot assets;
    Engine engine;
    GameObject* root = nullptr;
    Transform* head = nullptr;
    Transform* body = nullptr;
};

// Counts the frames of one shot: the entering frame shows 0, four more reach 4 * 0.125 = 0.5 and
// 45 degrees, three more 0.875 and 78.75, and the eighth reaches 1 and leaves on that same frame.
TEST_F(AnimatorTest, TriggerEntersTheStateAndItsExitTimeReturnsToIdle) {
    Animator& a = MakeAnimator();
    Run(1);
    EXPECT_TRUE(a.IsInState("Idle"));

    a.SetTrigger("Shoot");
    Run(1);
    ASSERT_TRUE(a.IsInState("Shoot"));
    EXPECT_EQ(a.GetCurrentStateName(), "Shoot");
    EXPECT_NEAR(HeadYaw(), 0.0f, 1e-3f) << "the frame a state is entered shows its start";
    Run(4);
    EXPECT_FLOAT_EQ(a.GetNormalizedTime(), 0.5f);
    EXPECT_NEAR(HeadYaw(), 45.0f, 1e-3f);
    Run(3);
    EXPECT_TRUE(a.IsInState("Shoot"));
    EXPECT_NEAR(HeadYaw(), 78.75f, 1e-3f);
    Run(1); // reaches the end: exit time 1
    EXPECT_TRUE(a.IsInState("Idle"));
    EXPECT_NEAR(HeadYaw(), 0.0f, 1e-3f);
    Run(10);
    EXPECT_TRUE(a.IsInState("Idle")) << "the trigger was used up";
}

TEST_F(AnimatorTest, TriggersWaitUntilUsedOrReset) {
    Animator& a = MakeAnimator();
    Run(1);
    a.SetTrigger("Shoot");
    a.ResetTrigger("Shoot");
    Run(2);
    EXPECT_TRUE(a.IsInState("Idle"));

    // "Idle" cannot restart Idle, so it waits, and cuts the next state short.
    a.SetTrigger("Idle");
    Run(3);
    EXPECT_TRUE(a.IsInState("Idle"));
    a.SetTrigger("Shoot");
    // Both triggers are set now. "Idle" cannot fire from Idle, so Shoot is entered this frame; on
    // the next one "Idle" is free to fire, long before Shoot's exit time.
    Run(1);
    EXPECT_TRUE(a.IsInState("Shoot"));
    Run(1);
    EXPECT_TRUE(a.IsInState("Idle"));
}

TEST_F(AnimatorTest, PlayJumpsToAStateAtANormalisedTime) {
    Animator& a = MakeAnimator();
    Run(1);
    // Play takes effect at once, while a trigger waits for the next frame. The first frame
    // afterwards shows the time asked for without advancing: 45 degrees, then 0.625 * 90 = 56.25.
    a.Play("Shoot", 0, 0.5f);
    EXPECT_TRUE(a.IsInState("Shoot"));
    EXPECT_FLOAT_EQ(a.GetNormalizedTime(), 0.5f);
    Run(1);
    EXPECT_NEAR(HeadYaw(), 45.0f, 1e-3f);
    Run(1);
    EXPECT_NEAR(HeadYaw(), 56.25f, 1e-3f);

    a.Play("Shoot"); // any layer, from the start
    Run(1);
    EXPECT_NEAR(HeadYaw(), 0.0f, 1e-3f);
}

// Idle and B hold yaw 0 and 90, so the head's yaw is 90 times the weight of B. IsInState already
// names B at the start of the fade.
TEST_F(AnimatorTest, CrossFadeBlendsTheTwoPoses) {
    Animator& a = MakeAnimator();
    Run(1);
    a.SetTrigger("Go"); // a 0.25 s cross-fade from 0 to 90 degrees
    Run(1);
    EXPECT_TRUE(a.IsInState("B"));
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_NEAR(HeadYaw(), 0.0f, 1e-3f);
    Run(1);
    EXPECT_NEAR(HeadYaw(), 45.0f, 1e-3f) << "halfway through the fade";
    Run(1);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_NEAR(HeadYaw(), 90.0f, 1e-3f);

    a.CrossFade("Idle", 0.5f);
    Run(1);
    EXPECT_NEAR(HeadYaw(), 90.0f, 1e-3f);
    // The frame before this was the start of the fade, so these two bring 0.25 of 0.5 s, half of
    // the way from 90 back to 0.
    Run(2);
    EXPECT_NEAR(HeadYaw(), 45.0f, 1e-3f);
}

// The rest pose is taken from the bone itself, so it must be set before the first Run. A turn of
// 10 degrees tells it apart from a plain reset to zero.
TEST_F(AnimatorTest, ABoneTheNewStateLeavesGoesBackToItsRestPose) {
    body->SetLocalRotation(Euler(0, 0, 10)); // the rest pose, as the animator first finds it
    Animator& a = MakeAnimator();
    Run(1);
    a.SetTrigger("Lean");
    Run(1);
    EXPECT_LT(AngleBetween(body->GetLocalRotation(), Euler(30, 0, 0)), 1e-3f);
    a.SetTrigger("Idle"); // Idle animates the head only
    Run(1);
    EXPECT_TRUE(a.IsInState("Idle"));
    EXPECT_LT(AngleBetween(body->GetLocalRotation(), Euler(0, 0, 10)), 1e-3f);
}

// Layer 1 has weight 0.5. Layer 0 gives the head yaw 0, so 90 counts half, 45; it has no curve for
// body, so 30 is mixed with the rest pose, here 0, to 15.
TEST_F(AnimatorTest, LaterLayersLieOverEarlierOnesByWeight) {
    assets.Write("Test/LookLean", Clip(R"("length": 1, "loop": true, "curves": [
        {"path": "body/head", "property": "LocalRotation", "keys": [{"time": 0, "value": [0, 90, 0]}]},
        {"path": "body", "property": "LocalRotation", "keys": [{"time": 0, "value": [30, 0, 0]}]}])"));
    assets.Write("Test/Layered", R"({"type": "AnimatorController", "fields": {"layers": [
        {"name": "Base", "states": [{"name": "Idle", "clip": "Test/PoseA"}]},
        {"name": "Over", "weight": 0.5, "states": [{"name": "Look", "clip": "Test/LookLean"}]}]}})");
    Animator& a = MakeAnimator("Test/Layered");
    Run(1);
    EXPECT_EQ(a.GetLayerCount(), 2);
    EXPECT_TRUE(a.IsInState("Look", 1));
    EXPECT_NEAR(HeadYaw(), 45.0f, 1e-3f) << "half of layer 1 over layer 0's pose";
    EXPECT_LT(AngleBetween(body->GetLocalRotation(), Euler(15, 0, 0)), 1e-3f) << "half of it over the rest pose";
}

TEST_F(AnimatorTest, DisabledItLeavesThePoseToOthersAndRestartsWhenEnabled) {
    Animator& a = MakeAnimator();
    // Called before any frame has run; the first frame must keep Shoot rather than start the
    // default state over it.
    a.Play("Shoot", 0, 0.5f);
    Run(1);
    ASSERT_NEAR(HeadYaw(), 45.0f, 1e-3f);

    a.SetEnabled(false);
    head->SetLocalRotation(Euler(0, -30, 0)); // the ragdoll takes the bone over
    Run(10);
    EXPECT_NEAR(HeadYaw(), -30.0f, 1e-3f);

    a.SetEnabled(true);
    Run(1);
    EXPECT_TRUE(a.IsInState("Idle")) << "enabling restarts the default state";
    EXPECT_NEAR(HeadYaw(), 0.0f, 1e-3f);

    a.keepStateOnDisable = true;
    a.Play("Shoot", 0, 0.5f);
    Run(1);
    a.SetEnabled(false);
    Run(5);
    // The five disabled frames add no time. Shoot goes on one frame from 0.5, to 0.625, and does
    // not show 0.5 again as it would after Play.
    a.SetEnabled(true);
    Run(1);
    EXPECT_TRUE(a.IsInState("Shoot"));
    EXPECT_NEAR(HeadYaw(), 56.25f, 1e-3f) << "kept its place and went on from it";
}

TEST_F(AnimatorTest, StopPlaybackFreezesItUntilTheNextPlay) {
    Animator& a = MakeAnimator();
    a.Play("Shoot", 0, 0.5f);
    Run(1);
    a.StopPlayback();
    EXPECT_TRUE(a.IsPlaybackStopped());
    // The yaw set by hand shows that no pose is written while stopped, and the unchanged 0.5 below
    // shows that the state's time stands still too.
    head->SetLocalRotation(Euler(0, -30, 0));
    Run(4);
    EXPECT_NEAR(HeadYaw(), -30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(a.GetNormalizedTime(), 0.5f);

    a.Play("Shoot", 0, 0.25f);
    EXPECT_FALSE(a.IsPlaybackStopped());
    Run(1);
    EXPECT_NEAR(HeadYaw(), 22.5f, 1e-3f);
}

TEST_F(AnimatorTest, SpeedTimeScaleAndUpdateModeSetTheClock) {
    struct Case {
        float speed;
        AnimatorUpdateMode mode;
        float timeScale;
        float expectedYaw; // after 0.25 s of real time into "Shoot"
    };
    // The yaw is 90 * speed * time scale * 0.25, with the time scale left out for UnscaledTime and
    // the result held at 0 for a negative speed. Speed 2 gives 45, time scale 0.5 gives 11.25.
    const Case cases[] = {
        {1, AnimatorUpdateMode::Normal, 1, 22.5f},
        {2, AnimatorUpdateMode::Normal, 1, 45.0f},
        {1, AnimatorUpdateMode::Normal, 0.5f, 11.25f},
        {1, AnimatorUpdateMode::Normal, 0, 0.0f},
        {1, AnimatorUpdateMode::UnscaledTime, 0, 22.5f},
        {-1, AnimatorUpdateMode::Normal, 1, 0.0f},
    };
    Animator& a = MakeAnimator();
    // One Animator serves all cases, so each sets all three clock values, and Play at 0 clears
    // what the last case reached.
    for (const Case& c : cases) {
        a.speed = c.speed;
        a.updateMode = c.mode;
        engine.GetTime().timeScale = c.timeScale;
        a.Play("Shoot", 0, 0);
        // The first frame shows the start, so three frames advance by two, 0.25 s.
        Run(3);
        EXPECT_NEAR(HeadYaw(), c.expectedYaw, 1e-3f) << "speed " << c.speed << ", time scale " << c.timeScale;
    }
}

TEST_F(AnimatorTest, UnknownNamesAreWarnedOnceEachAndChangeNothing) {
    Animator& a = MakeAnimator();
    Run(1);
    // Repeating the calls shows that each problem is reported once, not once per frame. SetTrigger
    // and ResetTrigger share the warning for "Shot", and the last Play names a real state on a
    // layer that does not exist.
    for (int i = 0; i < 3; ++i) {
        a.SetTrigger("Shot");
        a.ResetTrigger("Shot");
        a.SetTrigger(12345);
        a.Play("Nope");
        a.Play("Idle", 7);
        Run(1);
    }
    EXPECT_TRUE(a.IsInState("Idle"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"Shot\""), 1) << log.All();
    EXPECT_EQ(log.Count(LogLevel::Warning, "id 12345"), 1) << log.All();
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"Nope\""), 1) << log.All();
    EXPECT_EQ(log.Count(LogLevel::Warning, "no layer 7"), 1) << log.All();
    EXPECT_EQ(log.Count(LogLevel::Warning, "Animator on \"Rig\""), 4) << "each names the object: " << log.All();

    GameObject& bare = GameObject::Create("Bare");
    Animator& none = bare.AddComponent<Animator>();
    none.SetTrigger("Shoot");
    none.SetTrigger("Shoot");
    Run(1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no controller"), 1) << log.All();
    EXPECT_EQ(none.GetCurrentStateName(), "");
}

// The nose curve comes first and finds no bone, yet the head curve of the same clip still applies.
// Three frames give one warning for the path.
TEST_F(AnimatorTest, ABonePathMissingBelowTheObjectIsSkippedWithOneWarning) {
    assets.Write("Test/Partial", Clip(R"("length": 1, "loop": true, "curves": [
        {"path": "body/nose", "property": "LocalRotation", "keys": [{"time": 0, "value": [10, 0, 0]}]},
        {"path": "body/head", "property": "LocalRotation", "keys": [{"time": 0, "value": [0, 90, 0]}]}])"));
    assets.Write("Test/PartialMachine", R"({"type": "AnimatorController", "fields": {"layers": [
        {"name": "Base", "states": [{"name": "Idle", "clip": "Test/Partial"}]}]}})");
    MakeAnimator("Test/PartialMachine");
    Run(3);
    EXPECT_NEAR(HeadYaw(), 90.0f, 1e-3f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"body/nose\""), 1) << log.All();
    EXPECT_TRUE(log.Contains("\"Test/Partial\"")) << log.All();
}

TEST_F(AnimatorTest, LevelDataSetsItUpAndDesignerEventsDriveIt) {
    assets.Write("Test/ArmPrefab", R"({"name": "Arm",
        "components": [{"type": "Animator", "fields": {"controller": "Animations/Arm", "speed": 1.5,
            "updateMode": "UnscaledTime", "headBone": "shoulder/upperArm/foreArm/hand", "keepStateOnDisable": true}}],
        "children": [{"name": "shoulder", "children": [{"name": "upperArm", "children": [
            {"name": "foreArm", "children": [{"name": "hand"}]}]}]}]})");
    auto made = Instantiate("Test/ArmPrefab");
    ASSERT_TRUE(made.Ok()) << made.ErrorText();
    GameObject& arm = *made.Value();
    Animator* a = arm.GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->controller.GetPath(), "Animations/Arm");
    EXPECT_FLOAT_EQ(a->speed, 1.5f);
    EXPECT_EQ(a->updateMode, AnimatorUpdateMode::UnscaledTime);
    EXPECT_TRUE(a->keepStateOnDisable);
    EXPECT_EQ(a->GetHeadBone(), arm.GetTransform().Find("shoulder/upperArm/foreArm/hand"));

    DesignerEvent touch;
    // The method is looked up by name at run time, so renaming it in Animator would fail here
    // rather than at compile time.
    ASSERT_TRUE(touch.AddCall(*a, "SetTrigger", std::string("Shoot")));
    touch.Invoke();
    Run(1);
    EXPECT_TRUE(a->IsInState("Shoot"));
    DesignerEvent idle;
    ASSERT_TRUE(idle.AddCall(*a, "Play", std::string("Idle")));
    idle.Invoke();
    EXPECT_TRUE(a->IsInState("Idle"));
}

} // namespace
} // namespace wf
