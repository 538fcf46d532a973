/*
 * Builds the sandbox's sample panel and taps it through the pointer feed, checking the click count
 * and text, the click sound, the toggle that mutes it, and which taps are left to the game. Taps
 * aimed at the panel take their point from an element's current screen rectangle, so they follow
 * changes in its layout.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tools/sandboxes/SamplePanel.h"
#include "tests/engine/ui/UiTestScene.h"

namespace wf {
namespace {

class SamplePanelScene : public test::UiTestScene {
protected:
    void SetUp() override {
        UiTestScene::SetUp();
        SamplePanelOptions options;
        options.assetRoot = WEBFLING_ASSET_ROOT;
        panel = &BuildSamplePanel(options);
        UiSystem::Get().UpdateLayout();
    }
    Vec2 CentreOf(const Component& c) {
        // Brings the rectangle up to date first, since a tap may have moved the element, as it
        // does the knob. The component's object must have a RectTransform.
        UiSystem::Get().UpdateLayout();
        return c.GetGameObject().GetComponent<RectTransform>()->GetScreenRect().GetCenter();
    }
    SamplePanel* panel = nullptr;
};

TEST_F(SamplePanelScene, TheButtonCountsClicksAndPlaysTheClick) {
    AudioSource& click = *panel->clickSource;
    ASSERT_TRUE(click.clip) << "Sounds/Click loads";
    EXPECT_EQ(click.clip->GetName(), "Click");

    Tap(CentreOf(*panel->button));
    EXPECT_EQ(panel->GetClickCount(), 1);
    EXPECT_EQ(panel->status->GetText(), "Clicks: 1");
    EXPECT_TRUE(click.IsPlaying());
    Tap(CentreOf(*panel->button));
    EXPECT_EQ(panel->status->GetText(), "Clicks: 2");
    // Ten frames are about 0.17 s, by which time the second click must have ended too.
    for (int i = 0; i < 10; ++i) engine.Tick(1.0f / 60);
    EXPECT_FALSE(click.IsPlaying()) << "a short click";
}

TEST_F(SamplePanelScene, TheSoundToggleMutesTheClickAndSlidesItsKnob) {
    AudioSource& click = *panel->clickSource;
    Toggle& toggle = *panel->soundToggle;
    EXPECT_TRUE(toggle.GetIsOn());
    EXPECT_EQ(panel->knob->GetLocalPosition().x, SamplePanel::KnobOnX);

    Tap(CentreOf(toggle));
    EXPECT_FALSE(toggle.GetIsOn());
    EXPECT_TRUE(click.GetMute());
    EXPECT_EQ(panel->knob->GetLocalPosition().x, SamplePanel::KnobOffX);

    // The knob sits on the toggle: a tap on it still reaches the toggle.
    Tap(CentreOf(*panel->knob));
    EXPECT_TRUE(toggle.GetIsOn());
    EXPECT_FALSE(click.GetMute());
}

TEST_F(SamplePanelScene, TouchesOutsideThePanelGoToTheGame) {
    Tap({20, 20});
    EXPECT_FALSE(UiSystem::Get().IsPressOnUi());
    Tap(CentreOf(*panel->body));
    EXPECT_TRUE(UiSystem::Get().IsPressOnUi()) << "the panel's body catches";
    EXPECT_EQ(panel->GetClickCount(), 0);

    // Hidden the way the game hides panels: off at once, the fade later.
    panel->body->interactable = false;
    panel->body->blocksRaycasts = false;
    Tap(CentreOf(*panel->button));
    // No earlier tap in this test hit the button, so the count is still 0.
    EXPECT_EQ(panel->GetClickCount(), 0);
    EXPECT_FALSE(UiSystem::Get().IsPressOnUi());
}

} // namespace
} // namespace wf
