// Look-at IK: the IK pass calls OnAnimatorIK on layers that ask for it, and
// the head turns towards the target by the weight, within the clamp, with the
// body's share on the chest and spine, on top of the sampled pose each frame.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "tests/engine/animation/AnimationTestUtil.h"

namespace wf {
namespace {

// Sets the look-at goal in every IK pass, as a head-tracking component does.
class LookAtDriver : public Component {
public:
    Animator* animator = nullptr;
    bool active = true;
    float weight = 1, bodyWeight = 0, headWeight = 1, clampWeight = 0.5f;
    Vec3 target{0, 0, 0};
    std::vector<int> layers; // every OnAnimatorIK call's layer

    void OnAnimatorIK(int layer) override {
        layers.push_back(layer);
        if (!active) return;
        animator->SetLookAtWeight(weight, bodyWeight, headWeight, 0, clampWeight);
        animator->SetLookAtPosition(target);
    }
};

// The head's world position in the rig below: 1.6 m up, facing +Z.
constexpr float HeadHeight = 1.6f;

// A point `degrees` to the right of straight ahead of the head, level with it.
Vec3 PointAtYaw(float degrees, float distance = 2) {
    const float r = degrees * math::Deg2Rad;
    return {std::sin(r) * distance, HeadHeight, std::cos(r) * distance};
}

class LookAtIKTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets.Write("Test/Stand", R"({"type": "AnimationClip", "fields": {"length": 1, "loop": true, "curves": [
            {"path": "spine/chest/head", "property": "LocalRotation", "keys": [{"time": 0, "value": [0, 0, 0]}]}]}})");
        // Animates the spine only, so the head keeps whatever it is given.
        assets.Write("Test/Sway", R"({"type": "AnimationClip", "fields": {"length": 1, "loop": true, "curves": [
            {"path": "spine", "property": "LocalRotation", "keys": [{"time": 0, "value": [0, 0, 0]}]}]}})");
        assets.Write("Test/Look", R"({"type": "AnimatorController", "fields": {"layers": [
            {"name": "Base", "ikPass": true, "states": [{"name": "Stand", "clip": "Test/Stand"},
                                                        {"name": "Sway", "clip": "Test/Sway"}]},
            {"name": "Arms", "weight": 0, "states": [{"name": "Rest"}]},
            {"name": "Face", "ikPass": true, "states": [{"name": "Rest"}]}]}})");
        assets.Write("Test/NoIK", R"({"type": "AnimatorController", "fields": {"layers": [
            {"name": "Base", "states": [{"name": "Stand", "clip": "Test/Stand"}]}]}})");

        root = &GameObject::Create("Puppet");
        Transform& spine = MakeChain(root->GetTransform(), "spine");
        spine.SetLocalPosition({0, 1.0f, 0});
        Transform& chest = MakeChain(spine, "chest");
        chest.SetLocalPosition({0, 0.3f, 0});
        head = &MakeChain(chest, "head");
        head->SetLocalPosition({0, HeadHeight - 1.3f, 0});
        animator = &root->AddComponent<Animator>();
        animator->controller = AssetRef<AnimatorController>("Test/Look", LoadOrFail<AnimatorController>("Test/Look"));
        driver = &root->AddComponent<LookAtDriver>();
        driver->animator = animator;
    }
    // Degrees between where the head looks and the direction to the target.
    float AngleToTarget() const { return AngleBetween(head->GetForward(), driver->target - head->GetPosition()); }
    // Degrees the head looks away from straight ahead.
    float HeadTurn() const { return AngleBetween(head->GetForward(), math::Forward()); }

    LogCapture log;
    TempAssetRoot assets;
    Engine engine;
    GameObject* root = nullptr;
    Transform* head = nullptr;
    Animator* animator = nullptr;
    LookAtDriver* driver = nullptr;
};

TEST_F(LookAtIKTest, TheHeadClosesTheWeightsShareOfTheAngle) {
    driver->target = PointAtYaw(60);
    for (float weight : {0.0f, 0.25f, 0.5f, 1.0f}) {
        driver->weight = weight;
        engine.Tick(0.02f);
        EXPECT_NEAR(AngleToTarget(), 60.0f * (1 - weight), 1e-2f) << "weight " << weight;
        EXPECT_NEAR(YawOf(head->GetRotation()), 60.0f * weight, 1e-2f) << "turned right, not elsewhere";
    }
    driver->weight = 0;
    engine.Tick(0.02f);
    EXPECT_EQ(head->GetLocalRotation(), Quat(1, 0, 0, 0)) << "weight 0 leaves the sampled pose as it was";
}

TEST_F(LookAtIKTest, TheClampLimitsTheTurn) {
    struct Case {
        float clampWeight;
        float targetYaw;
        float expectedTurn;
    };
    const Case cases[] = {
        {0.5f, 80, 80},   // within 90 degrees
        {0.75f, 80, 45},  // 0.75 allows 45 degrees
        {0.5f, 150, 90},  // the default stops at 90
        {0.0f, 150, 150}, // unclamped
        {1.0f, 80, 0},    // fully clamped: no turn
    };
    for (const Case& c : cases) {
        driver->clampWeight = c.clampWeight;
        driver->target = PointAtYaw(c.targetYaw);
        engine.Tick(0.02f);
        EXPECT_NEAR(HeadTurn(), c.expectedTurn, 1e-2f) << "clamp " << c.clampWeight << ", target at " << c.targetYaw;
    }
}

TEST_F(LookAtIKTest, TheBodyWeightSharesTheTurnWithChestAndSpine) {
    driver->target = PointAtYaw(60, 1000); // far enough that moving the head does not change its direction
    driver->bodyWeight = 0.5f;
    engine.Tick(0.02f);
    Transform* chest = head->GetParent();
    Transform* spine = chest->GetParent();
    EXPECT_NEAR(YawOf(spine->GetLocalRotation()), 15.0f, 1e-2f);
    EXPECT_NEAR(YawOf(chest->GetRotation()), 30.0f, 1e-2f) << "half the turn on the body";
    EXPECT_NEAR(YawOf(head->GetRotation()), 60.0f, 1e-2f) << "the head does the rest";
    EXPECT_EQ(root->GetTransform().GetLocalRotation(), Quat(1, 0, 0, 0)) << "the animated object itself never turns";
}

TEST_F(LookAtIKTest, TheTurnDoesNotPileUpOnBonesNoClipAnimates) {
    animator->Play("Sway"); // leaves the head to look-at alone
    driver->target = PointAtYaw(60);
    driver->weight = 0.5f;
    for (int frame = 0; frame < 5; ++frame) {
        engine.Tick(0.02f);
        EXPECT_NEAR(HeadTurn(), 30.0f, 1e-2f) << "frame " << frame;
    }
    driver->active = false; // a frame without a goal turns nothing
    engine.Tick(0.02f);
    EXPECT_NEAR(HeadTurn(), 0.0f, 1e-2f);
}

TEST_F(LookAtIKTest, OnlyLayersWithAnIKPassCallOnAnimatorIK) {
    engine.Tick(0.02f);
    engine.Tick(0.02f);
    EXPECT_EQ(driver->layers, (std::vector<int>{0, 2, 0, 2}));

    driver->layers.clear();
    animator->controller = AssetRef<AnimatorController>("Test/NoIK", LoadOrFail<AnimatorController>("Test/NoIK"));
    engine.Tick(0.02f);
    EXPECT_TRUE(driver->layers.empty());

    // Outside the pass a goal means nothing, and says so once.
    animator->SetLookAtWeight(1);
    animator->SetLookAtPosition(PointAtYaw(60));
    animator->SetLookAtWeight(1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "only count inside OnAnimatorIK"), 1) << log.All();
}

} // namespace
} // namespace wf
