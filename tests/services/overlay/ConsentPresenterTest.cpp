/*
 * Plays a player answering the consent dialog and checks what reaches the form. A scripted press
 * is resolved to one of the presenter's controls, then sent as a pointer press and release with a
 * frame after each, so the dialog reacts through the real UI system. The answer comes back through
 * the form's callback as a string with one digit per purpose. The presenter keeps the dialog up
 * until it is told to dismiss, so each callback decides whether the dialog goes. The last test
 * puts the desktop consent SDK in the callback's place and follows the answer into the
 * preferences.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <vector>

#include <unistd.h>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/overlay/UiConsentPresenter.h"
#include "services/sdk/desktop/DesktopConsentSdk.h"
#include "tests/services/overlay/OverlayTestScene.h"

namespace wf::test {
namespace {

using ConsentPresenterTest = OverlayTestScene;

// One press of the player's: a button by name, or purpose n (1..11).
struct Step {
    const char* control;
    // Counted from 1, like the positions in the answer string; Press subtracts 1 to get the
    // toggle's index. Read only when control is "purpose".
    int purpose = 0;
};

class ConsentScene : public OverlayTestScene {
protected:
    // Looks the control up anew on each press, because the presenter may have built other objects
    // since the last one. The assertions end only this helper, so a test runs on after a failed
    // press.
    void Press(const Step& step) {
        Component* target = nullptr;
        const std::string control = step.control;
        if (control == "Accept all") target = presenter.GetAcceptAllButton();
        else if (control == "Reject all") target = presenter.GetRejectAllButton();
        else if (control == "Choose") target = presenter.GetChooseButton();
        else if (control == "Back") target = presenter.GetBackButton();
        else if (control == "Confirm") target = presenter.GetConfirmButton();
        else if (control == "purpose") target = presenter.GetPurposeToggle(size_t(step.purpose - 1));
        ASSERT_NE(target, nullptr) << control;
        // The two pages share one presenter, so a control can exist while its page is hidden.
        // Without this check a script with its steps in the wrong order would tap empty space and
        // go on.
        ASSERT_TRUE(target->GetGameObject().IsActiveInHierarchy()) << control << " is on screen";
        Tap(*target);
    }
    // Destroyed after TearDown has reset the engine, so its destructor must cope with having no
    // engine.
    UiConsentPresenter presenter;
};

TEST_F(ConsentScene, EachWayOfAnsweringGivesItsPurposeString) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* purposes;
    };
    // In the last case purpose 3 is switched on and off again, 11 stays on across Back and Choose,
    // and 2 is added. Digits 2 and 11 are therefore set, which gives 01000000001 and shows that
    // Back keeps the choices made so far.
    const Case cases[] = {
        {"accept all", {{"Accept all"}}, "11111111111"},
        {"reject all", {{"Reject all"}}, "00000000000"},
        {"choose two purposes", {{"Choose"}, {"purpose", 1}, {"purpose", 7}, {"Confirm"}}, "10000010000"},
        {"choose none", {{"Choose"}, {"Confirm"}}, "00000000000"},
        {"change of mind, back and again",
         {{"Choose"}, {"purpose", 3}, {"purpose", 11}, {"purpose", 3}, {"Back"}, {"Choose"}, {"purpose", 2}, {"Confirm"}},
         "01000000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> decisions;
        // As the consent stand-in does: store the answer, dismiss.
        DesktopConsentForm form([&](const std::string& purposes) {
            decisions.push_back(purposes);
            presenter.Dismiss();
        });
        presenter.Present(form);
        ASSERT_TRUE(presenter.IsShowing());
        EXPECT_FALSE(presenter.IsChoosing());
        for (const Step& step : c.steps) Press(step);
        // Comparing the whole list also catches a second decision from the same form.
        EXPECT_EQ(decisions, std::vector<std::string>{c.purposes});
        EXPECT_FALSE(presenter.IsShowing());
        EXPECT_EQ(GameObject::Find("WebflingConsentForm"), nullptr) << "hidden";
    }
}

TEST_F(ConsentScene, TheDialogSaysWhatItIsAbout) {
    DesktopConsentForm form([](const std::string&) {});
    presenter.Present(form);
    EXPECT_EQ(presenter.GetTitleText()->GetText(), "Your privacy");
    EXPECT_FALSE(presenter.GetParagraphText()->GetText().empty());
    EXPECT_EQ(overlay::ButtonLabel(*presenter.GetAcceptAllButton())->GetText(), "Accept all");
    EXPECT_EQ(overlay::ButtonLabel(*presenter.GetRejectAllButton())->GetText(), "Reject all");
    EXPECT_EQ(overlay::ButtonLabel(*presenter.GetChooseButton())->GetText(), "Choose");
    EXPECT_EQ(overlay::ButtonLabel(*presenter.GetConfirmButton())->GetText(), "Confirm");
    for (size_t i = 0; i < DesktopConsentForm::PurposeCount; ++i) {
        EXPECT_EQ(presenter.GetPurposeText(i)->GetText(), DesktopConsentForm::PurposeName(i));
        EXPECT_FALSE(presenter.GetPurposeToggle(i)->GetIsOn());
    }
    // One past the last index gives null, so a caller may probe for the end.
    EXPECT_EQ(presenter.GetPurposeToggle(DesktopConsentForm::PurposeCount), nullptr);
}

TEST_F(ConsentScene, TheDialogIsModal) {
    MakeGameButton();
    std::vector<std::string> decisions;
    DesktopConsentForm form([&](const std::string& purposes) { decisions.push_back(purposes); });
    presenter.Present(form);
    // Two opposite corners of the 540 x 960 screen and a spot on the card itself: both the area
    // around the card and its plain text have to swallow the press.
    for (Vec2 at : {Vec2(10, 10), Vec2(530, 950), CentreOf(*presenter.GetTitleText())}) {
        Tap(at);
        EXPECT_TRUE(UiSystem::Get().IsPressOnUi());
    }
    Press({"Choose"});
    Tap(Vec2(10, 10));
    EXPECT_EQ(gameClicks, 0);
    EXPECT_TRUE(decisions.empty());
    EXPECT_TRUE(presenter.IsChoosing());

    // Without a dismissal the dialog stays; the form takes one decision only.
    Press({"Confirm"});
    // Accept all is on the first page, and Press insists that its target is active, so the script
    // has to go back first. A second accepted decision would add 11111111111 to the list.
    Press({"Back"});
    Press({"Accept all"});
    EXPECT_EQ(decisions, std::vector<std::string>{"00000000000"});
    presenter.Dismiss();
    // The same point now reaches the game button, which proves that the zero count above was the
    // dialog's doing and not a missing button.
    Tap(Vec2(10, 10));
    EXPECT_EQ(gameClicks, 1);
}

TEST_F(ConsentScene, ANewFormStartsFromItsOwnChoices) {
    DesktopConsentForm first([](const std::string&) {});
    presenter.Present(first);
    Press({"Choose"});
    Press({"purpose", 4});
    EXPECT_TRUE(first.Purpose(3));
    presenter.Dismiss();

    DesktopConsentForm second([](const std::string&) {});
    // Set on the form before it is presented, by index from 0. The toggles must take their state
    // from the form, not from the last dialog, where index 3 was on.
    second.SetPurpose(5, true);
    presenter.Present(second);
    EXPECT_FALSE(presenter.IsChoosing()) << "the question comes first";
    for (size_t i = 0; i < DesktopConsentForm::PurposeCount; ++i)
        EXPECT_EQ(presenter.GetPurposeToggle(i)->GetIsOn(), i == 5) << i;
    Press({"Choose"});
    Press({"purpose", 4});
    EXPECT_TRUE(second.Purpose(3));
    EXPECT_TRUE(first.Purpose(3)) << "the first form is no longer touched";
}

TEST_F(ConsentScene, TheDialogSurvivesSceneChangesAndEngines) {
    engine->GetScenes().RegisterScene("Next", [](Scene&) {});
    std::vector<std::string> decisions;
    DesktopConsentForm form([&](const std::string& purposes) { decisions.push_back(purposes); });
    presenter.Present(form);
    ASSERT_TRUE(engine->GetScenes().LoadScene("Next"));
    Frame();
    EXPECT_TRUE(presenter.IsShowing());

    // Takes the dialog's objects away behind the presenter's back; it must notice this instead of
    // using what it remembers of them.
    engine.reset();
    EXPECT_FALSE(presenter.IsShowing());
    presenter.Dismiss(); // nothing to touch
    StartEngine(1280, 720);
    // The form has no decision yet, so it can be presented again and still deliver its one answer.
    presenter.Present(form);
    ASSERT_TRUE(presenter.IsShowing());
    Press({"Reject all"});
    EXPECT_EQ(decisions, std::vector<std::string>{"00000000000"});
}

// The whole way, with the desktop consent stand-in: it shows the form in the
// EEA, stores the answer given on screen and dismisses the dialog.
class ConsentSdkScene : public OverlayTestScene {
protected:
    void SetUp() override {
        static std::atomic<int> count{0};
        // The process id keeps test runs in parallel apart, the counter keeps the tests of one
        // process apart.
        prefs = std::filesystem::temp_directory_path() /
                ("webfling-overlay-" + std::to_string(::getpid()) + "-" + std::to_string(count++));
        std::filesystem::create_directories(prefs);
        // Has to come before DeleteAll, which would otherwise clear whichever preferences were in
        // use until now.
        PlayerPrefs::SetDirectory(prefs);
        PlayerPrefs::DeleteAll();
        OverlayTestScene::SetUp();
    }
    void TearDown() override {
        // The engine goes first, while the preferences still point at the temporary directory;
        // only then is the directory let go and removed.
        OverlayTestScene::TearDown();
        PlayerPrefs::SetDirectory({});
        std::error_code ignored;
        std::filesystem::remove_all(prefs, ignored);
    }
    std::filesystem::path prefs;
};

TEST_F(ConsentSdkScene, TheAnswerOnScreenIsStored) {
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    // Declared before the SDK, which is given a pointer to it, so that it is destroyed after the
    // SDK.
    UiConsentPresenter presenter;
    DesktopSimulation simulation;
    simulation.consent.region = "EEA";
    simulation.consent.updateDelaySeconds = 0.1f;
    DesktopConsentSdk sdk(simulation, &presenter);

    bool updated = false;
    sdk.Update({}, [&](std::optional<FormError> error) { updated = !error; });
    Run(0.3);
    ASSERT_TRUE(updated);
    ASSERT_EQ(sdk.GetConsentStatus(), ConsentStatus::Required);

    // The outer optional tells whether the callback has run, the inner one whether it brought an
    // error. Success is thus an outer value holding an empty inner one.
    std::optional<std::optional<FormError>> done;
    sdk.LoadAndShowConsentFormIfRequired([&](std::optional<FormError> error) { done = error; });
    ASSERT_TRUE(presenter.IsShowing());
    Run(5);
    EXPECT_FALSE(done.has_value()) << "no auto-close while the dialog shows";

    Tap(*presenter.GetChooseButton());
    Tap(*presenter.GetPurposeToggle(0));
    // Indices 0 and 9 are the first and tenth digits, hence 10000000010 in the preferences below.
    Tap(*presenter.GetPurposeToggle(9));
    Tap(*presenter.GetConfirmButton());
    Frame();
    ASSERT_TRUE(done.has_value());
    EXPECT_FALSE(done->has_value());
    EXPECT_FALSE(presenter.IsShowing());
    EXPECT_EQ(sdk.OpenForm(), nullptr);
    EXPECT_EQ(PlayerPrefs::GetString(DesktopConsentSdk::PurposeConsentsKey), "10000000010");
    EXPECT_EQ(sdk.GetConsentStatus(), ConsentStatus::Obtained);
    Tap(Vec2(10, 10));
    EXPECT_FALSE(UiSystem::Get().IsPressOnUi());
}

} // namespace
} // namespace wf::test
