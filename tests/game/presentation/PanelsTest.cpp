/*
 * Drives the game's presentation components through simulated frames and checks what the player
 * would see: the settings panel and its toggles, the tutorial hints, the restart button and the
 * splash animation. Tests send GameEvents or call a component directly, let Run tick the engine,
 * then read alpha, colour, scale or stored preferences. The base fixture points the process-wide
 * state (preference directory, asset roots, send observer, time scale) at test values and puts it
 * back afterwards. The derived fixtures add a UIManager or a set of hint sprites on top of that.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiTexture.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsData.h"
#include "game/presentation/HelperText.h"
#include "game/presentation/PanelInvoker.h"
#include "game/presentation/SettingsAdjuster.h"
#include "game/presentation/SettingsPanel.h"
#include "game/presentation/SplashAnimation.h"
#include "game/presentation/TopPanel.h"
#include "game/presentation/UIManager.h"

namespace wf {
namespace {

// A fresh install (no prefs file) with the game's own assets.
class PresentationFixture : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side from sharing one preferences
    // directory.
    std::filesystem::path prefs = std::filesystem::temp_directory_path() / ("webfling-panels-" + std::to_string(::getpid()));
    Engine engine;
    int adjustSends = 0;

    void SetUp() override {
        // Cleared before use as well as after, since a run that died early could leave a directory
        // under the same process id.
        std::filesystem::remove_all(prefs);
        PlayerPrefs::SetDirectory(prefs);
        Resources::SetRoots({}, WEBFLING_ASSET_ROOT);
        // The observer captures this fixture, so TearDown has to unset it before the fixture is
        // destroyed.
        GameEvents::SetSendObserver([this](std::string_view event, const std::string&) {
            if (event == "AdjustTheSettings") ++adjustSends;
        });
    }
    void TearDown() override {
        GameEvents::SetSendObserver(nullptr);
        // The time scale outlives a test; a slow-motion test would otherwise slow down the ones
        // after it.
        Time::SetTimeScale(1);
        Resources::SetRoots({}, {});
        PlayerPrefs::SetDirectory({});
        std::filesystem::remove_all(prefs);
    }
    void Run(float seconds) {
        // The margin absorbs float error in the running sum. For Run(0.02f) the loop ticks at t =
        // 0 and 0.01, then stops near 0.02 even if the sum lands a hair below it. The seconds are
        // those handed to Tick, not seconds scaled by the time scale.
        for (float t = 0; t < seconds - 1e-4f; t += 0.01f) engine.Tick(0.01f);
    }
};

class SettingsPanelFixture : public PresentationFixture {
protected:
    UIManager* manager = nullptr;
    void SetUp() override {
        PresentationFixture::SetUp();
        manager = &GameObject::Create("UI").AddComponent<UIManager>();
        engine.Tick(0.01f);
    }
    // Twenty ticks follow the event, enough for the panel's opening to finish and its body to
    // reach full alpha.
    void Open() {
        GameEvents::OnOpenPanel.Send(Enums::PanelType::Settings);
        Run(0.2f);
    }
    // Throws because gtest's ASSERT macros return void and can't be used in a function that
    // returns a value; gtest reports the exception as a failure of the test.
    GameObject& Panel() {
        GameObject* panel = manager->GetOpenPanel();
        if (!panel) throw std::runtime_error("no settings panel is open");
        return *panel;
    }
    // The row name completes a path such as Body/SoundRow/Toggle. The reference belongs to the
    // panel open now, so fetch it again after a close and reopen.
    SettingsAdjuster& Toggle(const char* row) {
        Transform* t = Panel().GetTransform().Find(std::string("Body/") + row + "/Toggle");
        if (!t) throw std::runtime_error(row);
        return *t->GetGameObject().GetComponent<SettingsAdjuster>();
    }
    // Presses the Button rather than calling the adjuster, so the link between the two is tested
    // too.
    void Click(SettingsAdjuster& toggle) { toggle.GetGameObject().GetComponent<Button>()->Press(); }
    float KnobX(SettingsAdjuster& toggle) { return toggle.adjusterKnob->anchoredPosition.x; }
    std::string Sprite(SettingsAdjuster& toggle) { return toggle.btnImg->GetSprite()->GetName(); }
};

TEST_F(SettingsPanelFixture, OnePanelHoweverOftenItIsAskedForAndAFreshOneAfterClosing) {
    Open();
    GameObject* first = manager->GetOpenPanel();
    ASSERT_NE(first, nullptr);
    CanvasGroup* body = first->GetComponent<SettingsPanel>()->panel.Get();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetAlpha(), 1) << "the panel's opening shows its body";
    EXPECT_TRUE(body->IsInteractable());

    Open(); // a double tap on the settings button
    Open();
    // Comparing pointers shows that the further requests kept the same panel instead of replacing
    // it with an equal one.
    EXPECT_EQ(manager->GetOpenPanel(), first);
    first->GetComponent<SettingsPanel>()->HidePanel();
    Run(0.02f);
    EXPECT_EQ(manager->GetOpenPanel(), nullptr);
    // The manager knows of one panel at most, so a search by name is what would find a duplicate
    // it had lost track of.
    EXPECT_EQ(GameObject::Find("SettingsPanel"), nullptr) << "closing left a second panel behind";

    // Both level-end types travel on the same event, and the manager must not answer them with a
    // panel.
    for (auto other : {Enums::PanelType::LevelComplete, Enums::PanelType::LevelFail}) {
        GameEvents::OnOpenPanel.Send(other);
        Run(0.05f);
        EXPECT_EQ(manager->GetOpenPanel(), nullptr);
    }
    // The settings button itself, as the scene binds it.
    GameObject::Create("Settings").AddComponent<PanelInvoker>().OpenPanel();
    Run(0.2f);
    ASSERT_NE(manager->GetOpenPanel(), nullptr);
}

// A stored 1 means off and 0 means on, so with no preferences file all three rows start switched
// on. Each row is clicked off and on again, which leaves its preference back at 0.
TEST_F(SettingsPanelFixture, TogglesStoreTheirSwitchesInvertedAndSlideTheKnob) {
    Open();
    struct Case {
        const char* row;
        const IntPref& pref;
    };
    for (const Case& c : {Case{"SoundRow", PrefsData::IsSoundOn}, Case{"VibrationRow", PrefsData::IsVibrationOn},
                          Case{"MusicRow", PrefsData::IsMusicOn}}) {
        SCOPED_TRACE(c.row);
        SettingsAdjuster& toggle = Toggle(c.row);
        ASSERT_TRUE(toggle.IsOn());
        // The counter keeps growing over the three rows, so each row compares with its own
        // starting value: two clicks, two sends.
        const int sendsBefore = adjustSends;
        Click(toggle);
        EXPECT_EQ(c.pref.Get(), 1) << "off is stored as 1";
        EXPECT_FALSE(toggle.IsOn());
        // The preference changes on the click itself, but the knob slides, so its position is
        // compared after the slide has had time to end.
        Run(0.2f);
        EXPECT_FLOAT_EQ(KnobX(toggle), toggle.offPos);
        EXPECT_EQ(Sprite(toggle), "Panels/Sprites/ToggleOff");
        Click(toggle);
        EXPECT_EQ(c.pref.Get(), 0);
        Run(0.2f);
        EXPECT_FLOAT_EQ(KnobX(toggle), toggle.onPos);
        EXPECT_EQ(Sprite(toggle), "Panels/Sprites/ToggleOn");
        EXPECT_EQ(adjustSends - sendsBefore, 2);
    }
}

TEST_F(SettingsPanelFixture, ATogglesReadsItsSettingWhenOpenedAndSurvivesAReopen) {
    // Set before the panel exists, so the toggle can only have learned it by reading the
    // preference.
    PrefsData::IsMusicOn.Set(1);
    Open();
    EXPECT_FALSE(Toggle("MusicRow").IsOn());
    EXPECT_TRUE(Toggle("SoundRow").IsOn());
    EXPECT_FLOAT_EQ(KnobX(Toggle("MusicRow")), Toggle("MusicRow").offPos);
    Click(Toggle("VibrationRow"));
    Panel().GetComponent<SettingsPanel>()->HidePanel();
    Run(0.05f);
    // This is a new panel with new toggles; the off state can reach it only through the stored
    // preference.
    Open();
    EXPECT_FALSE(Toggle("VibrationRow").IsOn());
    EXPECT_EQ(PrefsData::IsVibrationOn.Get(), 1);
}

// Three hint sprites and the hint component, as the gameplay scene has them.
class HintFixture : public PresentationFixture {
protected:
    // Filled in by MakeHints and owned by the scene. Once the hints' root is destroyed they must
    // not be used until MakeHints has run again.
    SpriteRenderer* tap = nullptr;
    SpriteRenderer* hold = nullptr;
    SpriteRenderer* thrown = nullptr;
    const Color dim{1, 1, 1, 0};
    const Color lit{1, 1, 1, 0.9f};

    HelperText& MakeHints() {
        GameObject& root = GameObject::Create("Hints");
        // Kept inactive while the references and colours are assigned, so HelperText does not
        // start working with unset fields; activating the root below starts it.
        root.SetActive(false);
        auto sprite = [&root](const char* name) {
            return &GameObject::Create(name, &root.GetTransform()).AddComponent<SpriteRenderer>();
        };
        tap = sprite("Tap");
        hold = sprite("Hold");
        thrown = sprite("Throw");
        HelperText& hints = root.AddComponent<HelperText>();
        hints.tapText = Ref<SpriteRenderer>(tap);
        hints.holdText = Ref<SpriteRenderer>(hold);
        hints.throwText = Ref<SpriteRenderer>(thrown);
        hints.inActiveColor = dim;
        hints.activeColor = lit;
        root.SetActive(true);
        engine.Tick(0.01f);
        return hints;
    }
    // Which hints are lit: "t" tap, "h" hold, "w" throw.
    std::string Lit() const {
        std::string s;
        // The threshold lies between dim (alpha 0) and lit (0.9), so a hint that is fading in
        // counts as lit only after passing 0.5, a little over half-way.
        if (tap->color.a > 0.5f) s += 't';
        if (hold->color.a > 0.5f) s += 'h';
        if (thrown->color.a > 0.5f) s += 'w';
        return s;
    }
};

TEST_F(HintFixture, ANewPlayerIsTaughtTapThenThrowUntilTheFirstPuppetBreaks) {
    MakeHints();
    EXPECT_EQ(Lit(), "t");
    GameEvents::OnStartInput.Send(true);
    EXPECT_EQ(Lit(), "") << "a finger down dims at once";
    GameEvents::StartDragEvent.Send(nullptr, true);
    // The drag's fade is sampled twice: after 0.1 s the throw hint is still under the threshold,
    // after 0.4 s in all it is over it.
    Run(0.1f);
    EXPECT_EQ(Lit(), "") << "the throw hint fades in, not at once";
    Run(0.3f);
    EXPECT_EQ(Lit(), "w");
    GameEvents::OnStartInput.Send(false);
    Run(0.4f);
    EXPECT_EQ(Lit(), "t");
    GameEvents::StartDragEvent.Send(nullptr, false);
    EXPECT_EQ(Lit(), "");
    // Lit only tells that alpha is at most 0.5; this checks that the colour went all the way to
    // dim.
    EXPECT_EQ(tap->color, dim);
}

TEST_F(HintFixture, TheTutorialIsDoneForGoodOnceAPuppetBreaks) {
    MakeHints();
    GameEvents::StartDragEvent.Send(nullptr, true);
    Run(0.1f); // half-way through the throw hint's fade
    GameEvents::BrokeARagDoll.Send(nullptr);
    // Longer than what was left of the fade, so a fade still running would have lit the throw hint
    // by now.
    Run(0.5f);
    EXPECT_EQ(Lit(), "") << "the running fade was stopped";
    EXPECT_EQ(PrefsData::HasShowTutorial.Get(), 1);

    // A restart of the game: a new scene, the same stored settings.
    Destroy(tap->GetTransform().GetParent()->GetGameObject());
    // Lets the destruction take effect before a second set of hints is made.
    engine.Tick(0.01f);
    MakeHints();
    EXPECT_EQ(Lit(), "");
    GameEvents::OnStartInput.Send(true);
    GameEvents::StartDragEvent.Send(nullptr, true);
    GameEvents::OnStartInput.Send(false);
    Run(0.5f);
    EXPECT_EQ(Lit(), "") << "lifting the finger dims but lights nothing";
}

TEST_F(PresentationFixture, TheRestartButtonLeavesWithTheLastPuppetAndComesBackInRealTime) {
    GameObject& bar = GameObject::Create("TopBar");
    CanvasGroup& button = GameObject::Create("Restart", &bar.GetTransform()).AddComponent<CanvasGroup>();
    bar.AddComponent<TopPanel>().restartBtn = Ref<CanvasGroup>(&button);
    engine.Tick(0.01f);
    GameEvents::GameStateChanged.Send(GameState::LevelDone);
    Run(1);
    EXPECT_EQ(button.GetAlpha(), 1) << "other states change nothing";

    GameEvents::KilledAllPuppet.Send();
    // Checked with no tick in between: taps are refused at once, while the alpha takes time to
    // fade.
    EXPECT_FALSE(button.GetBlocksRaycasts()) << "a hiding button takes no tap";
    Run(0.5f);
    EXPECT_EQ(button.GetAlpha(), 0);

    Time::SetTimeScale(0.25f); // slow motion must not hold the button back
    GameEvents::GameStateChanged.Send(GameState::LevelComplete);
    Run(0.45f);
    EXPECT_EQ(button.GetAlpha(), 0);
    // By now 0.85 s have been ticked, which is only about 0.21 s at a quarter speed. A wait in
    // scaled time, already longer than 0.11 s by the check above, is not what brings the button
    // back here.
    Run(0.4f);
    EXPECT_GT(button.GetAlpha(), 0);
}

TEST_F(PresentationFixture, TheSplashGrowsItsStrandPopsTheWebAndCracks) {
    GameObject& root = GameObject::Create("Splash");
    root.SetActive(false);
    LineRenderer& strand = GameObject::Create("Strand", &root.GetTransform()).AddComponent<LineRenderer>();
    Transform& web = GameObject::Create("Web", &root.GetTransform()).GetTransform();
    // The scale the web must pop back to; activating the root shrinks it to zero, so the component
    // has to remember this value.
    web.SetLocalScale(Vec3(0.6f));
    UiImage& crack = GameObject::Create("Crack").AddComponent<UiImage>();
    crack.fillAmount = 0;
    SplashAnimation& splash = root.AddComponent<SplashAnimation>();
    splash.webPath = Ref<LineRenderer>(&strand);
    splash.webObj = Ref<Transform>(&web);
    splash.crackImage = Ref<UiImage>(&crack);
    splash.easeType = Ease::Linear;
    splash.webThrowDelay = 0.4f;
    splash.pathEnd = {0, 2, 4};
    splash.pathMiddle = {0, 2, 2};
    root.SetActive(true);
    EXPECT_EQ(web.GetLocalScale(), Vec3(0)) << "the web waits, shrunk, for its strand";
    EXPECT_TRUE(strand.GetPositions().empty());

    splash.PlayAnim();
    // Half of the 0.4 s throw. With linear easing half the time is also half the path parameter,
    // so the tip can be compared with PathPoint(0.5).
    Run(0.2f);
    ASSERT_GE(strand.GetPositions().size(), 2u);
    const Vec3 tip = strand.GetPositions().back();
    EXPECT_NEAR(glm::distance(tip, splash.PathPoint(0.5f)), 0, 0.05f) << "half-way at half the time (linear)";
    EXPECT_EQ(web.GetLocalScale(), Vec3(0));
    // At 0.6 s in all the strand has been complete for 0.2 s, which is the time the web gets to
    // pop.
    Run(0.4f);
    EXPECT_NEAR(glm::distance(strand.GetPositions().back(), splash.pathEnd), 0, 1e-4f);
    EXPECT_NEAR(web.GetLocalScale().x, 0.6f, 1e-4f) << "the web popped to its designed scale";

    splash.FillTheCracks();
    Run(0.2f);
    EXPECT_FLOAT_EQ(crack.GetFillAmount(), 1);
    // No tick follows, so clearing must reset the strand, web and crack immediately.
    splash.ClearTheSplash();
    EXPECT_TRUE(strand.GetPositions().empty());
    EXPECT_EQ(web.GetLocalScale(), Vec3(0));
    EXPECT_EQ(crack.GetFillAmount(), 0);
}

} // namespace
} // namespace wf
