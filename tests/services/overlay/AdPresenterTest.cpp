/*
 * Exercises the overlay that draws simulated ads: one full-screen ad at a time, and banners kept
 * by key in strips along the bottom. Tests present an ad, tap at screen positions, and check
 * whether the overlay or the game's own button received the press. The presenter reports a tap on
 * its close button through a callback but stays on screen until it is dismissed; the shared ad
 * screen does that dismissing. Later tests destroy the overlay's objects or the whole engine under
 * a living presenter, which must neither touch dead objects nor lose track of what should be
 * visible.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "services/overlay/UiAdPresenter.h"
#include "services/sdk/desktop/DesktopAdScreen.h"
#include "tests/services/overlay/OverlayTestScene.h"

namespace wf::test {
namespace {

const SimulatedAdView Inter{"AppLovin", "INTER", 0.012};
// The last two numbers are the banner's width and height in dp, which the layout tests below
// convert to pixels.
const SimulatedBannerView MaxBanner{"AppLovin", 7, 320, 50};
const SimulatedBannerView AdmobBanner{"Admob", 1, 320, 50};

using AdPresenterTest = OverlayTestScene;

TEST_F(AdPresenterTest, AFullScreenAdCoversTheGameUntilDismissedAndClosesOnce) {
    MakeGameButton();
    Tap(Vec2(20, 20));
    // A control for the rest of the test: this position does reach the button when nothing covers
    // it, so later misses are due to the overlay.
    ASSERT_EQ(gameClicks, 1) << "the game's button takes presses while no ad shows";

    UiAdPresenter presenter;
    int closes = 0;
    presenter.PresentFullScreen(Inter, [&] { ++closes; });
    ASSERT_TRUE(presenter.IsFullScreenShowing());
    EXPECT_EQ(presenter.GetTitleText()->GetText(), "AppLovin \xC2\xB7 INTER");
    EXPECT_EQ(presenter.GetPriceText()->GetText(), "Simulated ad \xE2\x80\x94 $0.012");
    EXPECT_FALSE(presenter.GetRewardText()->GetGameObject().IsActiveInHierarchy()) << "no countdown on an interstitial";
    EXPECT_EQ(presenter.GetFullScreenCanvas()->sortingOrder, UiAdPresenterOptions{}.fullScreenSortingOrder);

    // Presses on the game behind the ad, and on the card away from its button.
    for (Vec2 at : {Vec2(20, 20), Vec2(520, 940), Vec2(270, 100), CentreOf(*presenter.GetTitleText())}) {
        SCOPED_TRACE(testing::Message() << "press at " << at.x << ", " << at.y);
        Tap(at);
        EXPECT_TRUE(UiSystem::Get().IsPressOnUi()) << "the overlay catches it";
        EXPECT_EQ(gameClicks, 1) << "the game's button never hears of it";
        EXPECT_EQ(closes, 0);
    }

    Tap(*presenter.GetCloseButton());
    EXPECT_EQ(closes, 1);
    // The overlay is still up, so a second tap lands on the same button. The callback must not run
    // again, or the ad's owner would handle two closes for one ad.
    Tap(*presenter.GetCloseButton());
    EXPECT_EQ(closes, 1) << "close is called once";
    // Tapping close only notifies the owner; removing the picture is left to DismissFullScreen.
    EXPECT_TRUE(presenter.IsFullScreenShowing()) << "drawn until dismissed";

    presenter.DismissFullScreen();
    EXPECT_FALSE(presenter.IsFullScreenShowing());
    Tap(Vec2(20, 20));
    EXPECT_EQ(gameClicks, 2) << "the game has its touches back";
    presenter.DismissFullScreen(); // again: nothing
    EXPECT_EQ(closes, 1);
}

TEST_F(AdPresenterTest, EachFormatNamesItsNetworkAndPrice) {
    struct Case {
        SimulatedAdView ad;
        const char* title;
        const char* price;
        bool countdown;
    };
    const Case cases[] = {
        {{"AppLovin", "INTER", 0.012}, "AppLovin \xC2\xB7 INTER", "Simulated ad \xE2\x80\x94 $0.012", false},
        {{"AppLovin", "REWARDED", 0.02}, "AppLovin \xC2\xB7 REWARDED", "Simulated ad \xE2\x80\x94 $0.02", true},
        {{"Admob", "APPOPEN", 0.0075}, "Admob \xC2\xB7 APPOPEN", "Simulated ad \xE2\x80\x94 $0.0075", false},
        {{"Admob", "REWARDED", 1.5}, "Admob \xC2\xB7 REWARDED", "Simulated ad \xE2\x80\x94 $1.50", true},
    };
    // One presenter serves the whole table, so the countdown line has to be switched on and off
    // again as formats alternate.
    UiAdPresenter presenter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        int closes = 0;
        presenter.PresentFullScreen(c.ad, [&] { ++closes; });
        Frame();
        ASSERT_TRUE(presenter.IsFullScreenShowing());
        EXPECT_EQ(presenter.GetTitleText()->GetText(), c.title);
        EXPECT_EQ(presenter.GetPriceText()->GetText(), c.price);
        EXPECT_EQ(presenter.GetRewardText()->GetGameObject().IsActiveInHierarchy(), c.countdown);
        Tap(*presenter.GetCloseButton());
        EXPECT_EQ(closes, 1);
        presenter.DismissFullScreen();
        EXPECT_FALSE(presenter.IsFullScreenShowing());
    }
}

TEST(UiAdPresenterText, RevenueReadsAsDollars) {
    // Amounts show at least two decimals and at most four: 1.5 is padded to $1.50, 0.012 keeps its
    // three, and 12.34567 is rounded to $12.3457.
    const std::pair<double, const char*> cases[] = {
        {0.012, "$0.012"}, {0.02, "$0.02"}, {0.0005, "$0.0005"}, {1.5, "$1.50"}, {0, "$0.00"}, {12.34567, "$12.3457"},
    };
    for (const auto& [dollars, text] : cases) EXPECT_EQ(UiAdPresenter::FormatRevenue(dollars), text) << dollars;
}

TEST_F(AdPresenterTest, ARewardedAdCountsDownInRealTime) {
    UiAdPresenter presenter;
    presenter.PresentFullScreen({"AppLovin", "REWARDED", 0.02}, [] {});
    // This reference is used again after a dismissal and a second ad, which works because the
    // presenter reuses its objects instead of rebuilding them for each ad.
    Text& line = *presenter.GetRewardText();
    EXPECT_EQ(line.GetText(), "Reward in 5 s");
    // At scale 0 game time stands still, so a countdown tied to it would never reach the reward.
    Time::SetTimeScale(0); // a game that pauses under the ad
    // After 1.5 s, 3.5 s remain, and the text rounds up to 4.
    Run(1.5);
    EXPECT_EQ(line.GetText(), "Reward in 4 s");
    // 5.5 s have now passed in total, beyond the 5 s countdown.
    Run(4);
    EXPECT_EQ(line.GetText(), "Reward earned \xE2\x80\x94 close the ad");
    // Put back before the next ad so that the pause doesn't carry over.
    Time::SetTimeScale(1);

    // The next rewarded ad starts afresh.
    presenter.DismissFullScreen();
    presenter.PresentFullScreen({"AppLovin", "REWARDED", 0.02}, [] {});
    EXPECT_EQ(line.GetText(), "Reward in 5 s");
}

TEST_F(AdPresenterTest, TheSharedAdScreenClosesThroughTheCloseButton) {
    MakeGameButton();
    UiAdPresenter presenter;
    DesktopAdScreen screen(&presenter, 1.0f);
    std::vector<bool> covered;
    // Records each change in order, so the check below proves one cover followed by one uncover
    // with no repeats.
    SignalConnection watching = screen.Covered().Connect([&](bool on) { covered.push_back(on); });
    int shown = 0, closed = 0;
    ASSERT_TRUE(screen.Show(Inter, [&] { ++shown; }, [&] { ++closed; }));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(presenter.IsFullScreenShowing());
    // Long enough for an automatic close to have happened if the screen still used one.
    Run(2);
    EXPECT_TRUE(screen.IsShowing()) << "with a presenter there is no auto-close";

    Tap(*presenter.GetCloseButton());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(screen.IsShowing());
    EXPECT_FALSE(presenter.IsFullScreenShowing()) << "the screen dismissed it";
    EXPECT_EQ(covered, (std::vector<bool>{true, false}));
    // The press reaches the game's button, which shows that the overlay no longer catches touches.
    Tap(Vec2(20, 20));
    EXPECT_EQ(gameClicks, 1);

    // The next ad, straight after.
    ASSERT_TRUE(screen.Show({"Admob", "APPOPEN", 0.004}, nullptr, [&] { ++closed; }));
    EXPECT_EQ(presenter.GetTitleText()->GetText(), "Admob \xC2\xB7 APPOPEN");
    Tap(*presenter.GetCloseButton());
    EXPECT_EQ(closed, 2);
}

TEST_F(AdPresenterTest, BannersShowAndHideByKeyAlongTheBottom) {
    MakeGameButton();
    UiAdPresenter presenter;
    // Hiding a banner that was never shown must not create the canvas as a side effect.
    presenter.SetBannerVisible("Admob banner", AdmobBanner, false);
    EXPECT_FALSE(presenter.IsBannerShowing("Admob banner"));
    EXPECT_EQ(GameObject::Find("WebflingBanners"), nullptr) << "nothing built while nothing shows";

    presenter.SetBannerVisible("AppLovin banner", MaxBanner, true);
    ASSERT_TRUE(presenter.IsBannerShowing("AppLovin banner"));
    EXPECT_FALSE(presenter.IsBannerShowing("Admob banner"));
    EXPECT_EQ(presenter.GetBannerText("AppLovin banner")->GetText(), "AppLovin banner");
    // Positions are read straight after the change, without a frame, so the layout has to be
    // brought up to date by hand.
    UiSystem::Get().UpdateLayout();
    // 540 x 960 pixels: a 1080 x 1920 canvas, 3 canvas units per dp, 2 per pixel.
    const UiRect first = presenter.GetBanner("AppLovin banner")->GetScreenRect();
    EXPECT_NEAR(first.x, 0, 0.01);
    EXPECT_NEAR(first.y, 0, 0.01);
    EXPECT_NEAR(first.width, 540, 0.01);
    // 50 dp times 3 is 150 canvas units, and at 2 units per pixel that makes 75 pixels.
    EXPECT_NEAR(first.height, 75, 0.01);

    presenter.SetBannerVisible("Admob banner", AdmobBanner, true);
    EXPECT_TRUE(presenter.IsBannerShowing("Admob banner"));
    EXPECT_EQ(presenter.GetBannerText("Admob banner")->GetText(), "Admob banner");
    UiSystem::Get().UpdateLayout();
    EXPECT_NEAR(presenter.GetBanner("Admob banner")->GetScreenRect().y, 75, 0.01) << "stacked on the first";

    // A banner catches the touches on it; the rest of the screen is the game's.
    Tap(Vec2(270, 40));
    EXPECT_EQ(gameClicks, 0);
    Tap(Vec2(270, 500));
    EXPECT_EQ(gameClicks, 1);

    presenter.SetBannerVisible("AppLovin banner", MaxBanner, false);
    EXPECT_FALSE(presenter.IsBannerShowing("AppLovin banner"));
    EXPECT_TRUE(presenter.IsBannerShowing("Admob banner"));
    UiSystem::Get().UpdateLayout();
    EXPECT_NEAR(presenter.GetBanner("Admob banner")->GetScreenRect().y, 0, 0.01) << "moved down";
    // Height 120 was inside the second strip while it sat at 75 to 150. That strip has dropped to
    // 0 to 75, so the press now goes to the game.
    Tap(Vec2(270, 120));
    EXPECT_EQ(gameClicks, 2) << "where the hidden banner was";

    presenter.SetBannerVisible("Admob banner", AdmobBanner, false);
    EXPECT_FALSE(presenter.IsBannerShowing("Admob banner"));
    Tap(Vec2(270, 40));
    EXPECT_EQ(gameClicks, 3);
}

TEST_F(AdPresenterTest, BannerSizesFollowTheScreen) {
    struct Case {
        int screenWidth, screenHeight;
        SimulatedBannerView banner;
        float stripHeight, creativeWidth; // pixels
    };
    // On the 540-pixel portrait screen 1 dp is 1.5 pixels: 320 x 50 dp becomes 480 x 75. A 728 dp
    // banner would need 1092 pixels, so it shrinks to 540 and its height shrinks in proportion, to
    // about 66.8.
    const Case cases[] = {
        // Portrait phone-shaped window: 3 canvas units per dp, half a pixel per unit.
        {540, 960, {"AppLovin", 7, 320, 50}, 75, 480},
        {1080, 1920, {"AppLovin", 7, 320, 50}, 150, 960},
        // Landscape: the shorter side is 1080 units = 360 dp, 1 pixel per unit.
        {1920, 1080, {"Admob", 1, 320, 50}, 150, 960},
        // A leaderboard too wide for a portrait screen narrows to fit across it.
        {540, 960, {"Admob", 1, 728, 90}, 90.0f * 540 / 728, 540},
        // A medium rectangle.
        {540, 960, {"Admob", 1, 300, 250}, 375, 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenWidth << "x" << c.screenHeight << " " << c.banner.width << "x"
                                        << c.banner.height);
        // A new engine is started for each screen size. The presenter is made after it and goes at
        // the end of the pass, before the next engine replaces this one.
        StartEngine(c.screenWidth, c.screenHeight);
        UiAdPresenter presenter;
        presenter.SetBannerVisible("banner", c.banner, true);
        Frame();
        const UiRect strip = presenter.GetBanner("banner")->GetScreenRect();
        EXPECT_NEAR(strip.y, 0, 0.01);
        // The strip spans the whole screen width whatever the banner's size; the ad's own width is
        // measured on the box inside it.
        EXPECT_NEAR(strip.width, float(c.screenWidth), 0.01);
        EXPECT_NEAR(strip.height, c.stripHeight, 0.01);
        // The creative has no accessor of its own, so it is reached as the parent of the banner's
        // text. Changing that nesting breaks this lookup.
        const RectTransform& creative = *presenter.GetBannerText("banner")->GetTransform().GetParent()->GetGameObject()
                                             .GetComponent<RectTransform>();
        EXPECT_NEAR(creative.GetScreenRect().width, c.creativeWidth, 0.01);
    }
}

TEST_F(AdPresenterTest, TheOverlaySurvivesSceneChanges) {
    engine->GetScenes().RegisterScene("Next", [](Scene&) {});
    UiAdPresenter presenter;
    int closes = 0;
    presenter.PresentFullScreen(Inter, [&] { ++closes; });
    presenter.SetBannerVisible("AppLovin banner", MaxBanner, true);
    ASSERT_TRUE(engine->GetScenes().LoadScene("Next"));
    Frame();
    EXPECT_TRUE(presenter.IsFullScreenShowing());
    EXPECT_TRUE(presenter.IsBannerShowing("AppLovin banner"));
    // The button must still be wired to the callback after the scene change, not merely be
    // visible.
    Tap(*presenter.GetCloseButton());
    EXPECT_EQ(closes, 1);
}

TEST_F(AdPresenterTest, DestroyedObjectsAreBuiltAgainOnTheNextCall) {
    UiAdPresenter presenter;
    presenter.PresentFullScreen(Inter, [] {});
    presenter.SetBannerVisible("AppLovin banner", MaxBanner, true);
    // Something else destroys everything, even what survives scene changes.
    engine->DestroySceneObjects(engine->GetScenes().GetDontDestroyOnLoadScene());
    Frame();
    EXPECT_FALSE(presenter.IsFullScreenShowing());
    // Asking for a destroyed button gives null, so callers don't receive a dangling pointer.
    EXPECT_EQ(presenter.GetCloseButton(), nullptr);
    presenter.DismissFullScreen(); // nothing to hide: nothing touched

    int closes = 0;
    presenter.PresentFullScreen(Inter, [&] { ++closes; });
    ASSERT_TRUE(presenter.IsFullScreenShowing());
    Tap(*presenter.GetCloseButton());
    EXPECT_EQ(closes, 1);

    // Only the card goes, destroyed at the end of the frame: the next call rebuilds the lot.
    Destroy(presenter.GetCard()->GetGameObject());
    // No frame has run since Destroy, so the card still exists at this moment. The presenter has
    // to recognise that it is on its way out and build a new overlay instead of drawing on it.
    presenter.PresentFullScreen(Inter, [&] { ++closes; });
    Frame();
    ASSERT_TRUE(presenter.IsFullScreenShowing());
    Tap(*presenter.GetCloseButton());
    EXPECT_EQ(closes, 2);
    // Counted by name, because a half-destroyed overlay left behind would otherwise go unnoticed
    // beneath the new one.
    int overlays = 0;
    for (const auto& object : engine->GetObjects())
        if (object->GetName() == "WebflingAdOverlay") ++overlays;
    EXPECT_EQ(overlays, 1) << "the broken overlay went";

    presenter.SetBannerVisible("Admob banner", AdmobBanner, true);
    EXPECT_TRUE(presenter.IsBannerShowing("Admob banner"));
    // The presenter remembers which banners are visible apart from the objects that draw them, so
    // rebuilding for one key brings the other back too.
    EXPECT_TRUE(presenter.IsBannerShowing("AppLovin banner")) << "still visible as far as its SDK knows: drawn again";
}

TEST_F(AdPresenterTest, ANewEngineGetsItsOwnOverlay) {
    UiAdPresenter presenter;
    int closes = 0;
    presenter.PresentFullScreen(Inter, [&] { ++closes; });
    presenter.SetBannerVisible("AppLovin banner", MaxBanner, true);

    engine.reset(); // everything goes with it
    // The presenter outlives the engine here, so it must notice that its objects are gone before
    // using them.
    EXPECT_FALSE(presenter.IsFullScreenShowing());
    presenter.DismissFullScreen();
    presenter.SetBannerVisible("AppLovin banner", MaxBanner, false);
    presenter.PresentFullScreen(Inter, [&] { ++closes; }); // no engine: kept, not drawn
    EXPECT_FALSE(presenter.IsFullScreenShowing());

    StartEngine(1920, 1080);
    presenter.PresentFullScreen(Inter, [&] { ++closes; });
    ASSERT_TRUE(presenter.IsFullScreenShowing());
    Tap(*presenter.GetCloseButton());
    // Three ads were presented with callbacks on the same counter. A count of 1 shows that only
    // the latest one is called and the earlier ones are dropped.
    EXPECT_EQ(closes, 1);
    presenter.SetBannerVisible("AppLovin banner", MaxBanner, true);
    EXPECT_TRUE(presenter.IsBannerShowing("AppLovin banner"));
}

TEST_F(AdPresenterTest, APresenterTakesItsObjectsWithIt) {
    {
        // The inner scope ends the presenter's life while the engine still runs, so its destructor
        // has live objects to remove.
        UiAdPresenter presenter;
        presenter.PresentFullScreen(Inter, [] {});
        presenter.SetBannerVisible("AppLovin banner", MaxBanner, true);
        EXPECT_NE(GameObject::Find("WebflingAdOverlay"), nullptr);
        EXPECT_NE(GameObject::Find("WebflingBanners"), nullptr);
    }
    // Destruction takes effect at the end of a frame, so the names can still be found until one
    // has run.
    Frame();
    EXPECT_EQ(GameObject::Find("WebflingAdOverlay"), nullptr);
    EXPECT_EQ(GameObject::Find("WebflingBanners"), nullptr);

    // Gone after its engine: nothing to destroy, nothing touched.
    auto late = std::make_unique<UiAdPresenter>();
    late->PresentFullScreen(Inter, [] {});
    // The reverse order of the case above: the engine goes first, so the presenter's destructor
    // must leave the overlay objects alone.
    engine.reset();
    late.reset();
}

} // namespace
} // namespace wf::test
