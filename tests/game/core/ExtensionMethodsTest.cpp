/*
 * Checks the fading of canvas groups and the transform helpers. The fade tests start a show or a
 * hide, tick the engine and read the alpha and the input flags, since a hiding group has to refuse
 * taps while it is still visible. The transform test works on a parent and a child without any
 * canvas.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/core/ExtensionMethods.h"
#include "tests/engine/ui/UiTestScene.h"

namespace wf {
namespace {

class FadeTest : public test::UiTestScene {};

TEST_F(FadeTest, HidingRightAfterShowingEndsHiddenWithoutFlicker) {
    CanvasGroup& group = MakeGroup("Panel");
    ExtensionMethods::HideCanvas(group);
    ExtensionMethods::SmoothShowCanvas(group);
    // Leaves the show unfinished, so that two fades would pull on the alpha if the hide did not
    // end the first.
    engine.Tick(0.1f);
    const float partway = group.GetAlpha();
    EXPECT_GT(partway, 0.0f);
    ExtensionMethods::SmoothHideCanvas(group);
    float previous = partway;
    for (int i = 0; i < 15; ++i) { // 0.25 s at 60 fps
        engine.Tick(1.0f / 60);
        EXPECT_LE(group.GetAlpha(), previous + 1e-6f) << "never back towards 1";
        previous = group.GetAlpha();
    }
    EXPECT_FLOAT_EQ(group.GetAlpha(), 0.0f);
    EXPECT_FALSE(group.interactable);
    EXPECT_FALSE(group.blocksRaycasts);
}

TEST_F(FadeTest, AFadingOutGroupIgnoresTapsFromItsFirstFrame) {
    CanvasGroup& group = MakeGroup("Panel");
    UiImage& button = MakeImage("Restart", 100, 100, 300, 200, &group.GetTransform());
    Record(button);
    ExtensionMethods::ShowCanvas(group);
    Tap({150, 150});
    EXPECT_EQ(Journal(), "Restart:down Restart:up Restart:click");
    journal.clear();
    ExtensionMethods::SmoothHideCanvas(group);
    Tap({150, 150});
    // A group that had already faded out would refuse the tap anyway, so this shows that the
    // refusal came during the fade.
    EXPECT_GT(group.GetAlpha(), 0.0f) << "still fading";
    EXPECT_EQ(Journal(), "");
}

TEST(ExtensionMethods, GlobalScaleAndParenting) {
    Engine engine;
    Transform& parent = GameObject::Create("Parent").GetTransform();
    parent.SetLocalScale({2, 2, 2});
    parent.SetPosition({5, 0, 0});
    Transform& child = GameObject::Create("Child").GetTransform();
    child.SetPosition({1, 1, 1});
    child.SetEulerAngles({10, 20, 30});
    ExtensionMethods::ZeroOutThePosAndRot(child, &parent);
    EXPECT_EQ(child.GetParent(), &parent);
    EXPECT_EQ(child.GetLocalPosition(), Vec3(0, 0, 0));
    // The dot product of two equal unit quaternions is 1, which allows for rounding where an exact
    // comparison would not.
    EXPECT_NEAR(glm::dot(child.GetLocalRotation(), Quat(1, 0, 0, 0)), 1.0f, 1e-6f);

    ExtensionMethods::SetGlobalScale(child, {1, 1, 1});
    // The parent scales by 2, so a global scale of 1 needs a local scale of 1 / 2 = 0.5.
    EXPECT_NEAR(child.GetLocalScale().x, 0.5f, 1e-6f);
    EXPECT_NEAR(child.GetLossyScale().y, 1.0f, 1e-5f);

    LogCapture logs;
    parent.SetLocalScale({0, 2, 2});
    ExtensionMethods::SetGlobalScale(child, {3, 3, 3});
    // On y and z the result is 3 / 2 = 1.5. On x there is no factor that could undo a parent scale
    // of 0, so the local scale becomes 1 and one warning is logged.
    EXPECT_EQ(child.GetLocalScale(), Vec3(1, 1.5f, 1.5f));
    EXPECT_EQ(logs.Count(LogLevel::Warning, "scale is 0"), 1);
}

} // namespace
} // namespace wf
