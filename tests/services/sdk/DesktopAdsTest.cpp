#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "services/sdk/ServiceSdks.h"
#include "services/sdk/desktop/DesktopAdScreen.h"
#include "services/sdk/desktop/DesktopMaxSdk.h"
#include "services/sdk/desktop/DesktopMobileAds.h"
#include "tests/services/sdk/DesktopTest.h"

namespace wf::test {
namespace {

// Draws nothing; records what it was asked to draw.
struct RecordingPresenter : IAdPresenter {
    // Full-screen and banner calls go into one list, so their order relative to each other can be
    // checked too.
    std::vector<std::string> calls;
    // Kept after the ad is dismissed, so a test can call it a second time.
    std::function<void()> close;
    void PresentFullScreen(const SimulatedAdView& ad, std::function<void()> closeAction) override {
        calls.push_back("present " + ad.format);
        close = std::move(closeAction);
    }
    void DismissFullScreen() override { calls.push_back("dismiss"); }
    void SetBannerVisible(const std::string& key, const SimulatedBannerView&, bool visible) override {
        calls.push_back(key + (visible ? " visible" : " hidden"));
    }
};

class DesktopAdsTest : public DesktopTest {
protected:
    // Bound when the fixture is constructed. A reference cannot follow a later Install, so the
    // tests that install again ask ServiceSdks for the SDK instead.
    IMaxSdk& max = ServiceSdks::Max();
    std::vector<std::string> maxEvents;
    // Holds the connections for as long as the handlers should record. Declared after maxEvents,
    // it is destroyed first, so no handler outlives the list it writes to.
    std::vector<SignalConnection> connections;

    // Connects to the SDK that is installed at this moment, so it has to be called after Install.
    // An interstitial being displayed is not recorded, and neither is a banner being loaded; the
    // expected lists below leave them out.
    void RecordMax() {
        MaxSdkEvents& e = ServiceSdks::Max().Events();
        // Makes a handler that accepts whatever arguments an event has and records only a fixed
        // name. The name is captured by value because the parameter is gone once note returns.
        auto note = [this](std::string what) { return [this, what](auto&&...) { maxEvents.push_back(what); }; };
        connections.push_back(e.OnSdkInitialized.Connect(note("initialised")));
        connections.push_back(e.OnInterstitialLoaded.Connect(note("inter loaded")));
        connections.push_back(e.OnInterstitialLoadFailed.Connect(
            [this](const std::string&, const MaxErrorInfo& err) { maxEvents.push_back("inter failed " + err.message); }));
        connections.push_back(e.OnInterstitialAdFailedToDisplay.Connect(note("inter display failed")));
        connections.push_back(e.OnInterstitialHidden.Connect(note("inter hidden")));
        connections.push_back(e.OnInterstitialRevenuePaid.Connect(note("inter paid")));
        connections.push_back(e.OnRewardedAdLoaded.Connect(note("rewarded loaded")));
        connections.push_back(e.OnRewardedAdDisplayed.Connect(note("rewarded displayed")));
        connections.push_back(e.OnRewardedAdRevenuePaid.Connect(note("rewarded paid")));
        connections.push_back(e.OnRewardedAdReceivedReward.Connect(note("rewarded reward")));
        connections.push_back(e.OnRewardedAdHidden.Connect(note("rewarded hidden")));
        connections.push_back(e.OnBannerAdRevenuePaid.Connect(note("banner paid")));
    }
    // Leaves MAX started and the list empty, so a test sees only the events it causes itself.
    void StartMax() {
        RecordMax();
        ServiceSdks::Max().InitializeSdk();
        Run(0.15);
        ASSERT_EQ(maxEvents, std::vector<std::string>{"initialised"});
        maxEvents.clear();
    }
};

TEST_F(DesktopAdsTest, MaxLoadsAfterItsDelayOnlyOnceStartedAndForConfiguredUnits) {
    RecordMax();
    // Asked for before the start: it fails and is not kept for later, as the expected list has
    // just one loaded event, from the second request.
    max.LoadInterstitial("desktop-max-inter");
    Run(0.3);
    max.InitializeSdk();
    Run(0.15);
    max.LoadInterstitial("desktop-max-inter");
    max.LoadInterstitial("YOUR_INTERSTITIAL_AD_UNIT_ID");
    // The two checks around this point put the load delay between 0.15 and 0.25 seconds. The
    // refusal of the unconfigured id also comes late, after the load requested before it, so
    // callers get failures as events, not at once.
    Run(0.15);
    EXPECT_FALSE(max.IsInterstitialReady("desktop-max-inter"));
    Run(0.1);
    EXPECT_TRUE(max.IsInterstitialReady("desktop-max-inter"));
    EXPECT_EQ(maxEvents, (std::vector<std::string>{"inter failed MAX is not initialised", "initialised", "inter loaded",
                                                   "inter failed the ad-unit id is not configured"}));
}

TEST_F(DesktopAdsTest, ANetworkWithoutFillSaysSo) {
    // A rate of zero makes every request come back without an ad. It has to be set before Install.
    settings.desktop.max.interstitial.fillRate = 0;
    Install();
    auto& noFill = ServiceSdks::Max();
    RecordMax();
    noFill.InitializeSdk();
    Run(0.15);
    noFill.LoadInterstitial("desktop-max-inter");
    Run(0.3);
    EXPECT_EQ(maxEvents.back(), "inter failed No Fill");
}

TEST_F(DesktopAdsTest, HeadlessRewardedAdRunsItsCallbacksInOrderAndClosesItself) {
    StartMax();
    max.LoadRewardedAd("desktop-max-rewarded");
    Run(0.3);
    maxEvents.clear();
    max.ShowRewardedAd("desktop-max-rewarded");
    // No time has passed since the show, so both events are raised within the call itself.
    EXPECT_EQ(maxEvents, (std::vector<std::string>{"rewarded displayed", "rewarded paid"}));
    EXPECT_FALSE(max.IsRewardedAdReady("desktop-max-rewarded"));
    // Still showing at 0.9 seconds and closed at 1.1, so the ad lasts about one second. The reward
    // comes before the hidden event, so a game that resumes on hidden already knows about it.
    Run(0.9);
    EXPECT_EQ(maxEvents.size(), 2u) << "still showing";
    Run(0.2);
    EXPECT_EQ(maxEvents, (std::vector<std::string>{"rewarded displayed", "rewarded paid", "rewarded reward",
                                                   "rewarded hidden"}));
}

TEST_F(DesktopAdsTest, OnlyOneFullScreenAdAtATimeAndNothingUnloadedShows) {
    StartMax();
    // Nothing is loaded yet, so the failure is reported within the call.
    max.ShowInterstitial("desktop-max-inter");
    EXPECT_EQ(maxEvents, std::vector<std::string>{"inter display failed"});
    max.LoadInterstitial("desktop-max-inter");
    ServiceSdks::MobileAds().LoadInterstitialAd("desktop-admob-inter", {}, [](auto, auto) {});
    Run(0.3);
    std::shared_ptr<IInterstitialAd> admobAd;
    ServiceSdks::MobileAds().LoadInterstitialAd("desktop-admob-inter", {},
                                                [&](std::shared_ptr<IInterstitialAd> ad, auto) { admobAd = ad; });
    Run(0.3);
    ASSERT_TRUE(admobAd);
    maxEvents.clear();
    max.ShowInterstitial("desktop-max-inter");
    std::vector<std::string> admobEvents;
    auto failed = admobAd->OnAdFullScreenContentFailed.Connect([&](const AdError& e) { admobEvents.push_back(e.message); });
    // No time has run since the MAX interstitial was shown, so it still holds the screen.
    admobAd->Show();
    EXPECT_EQ(admobEvents, std::vector<std::string>{"Another full-screen ad is showing."});
    EXPECT_TRUE(admobAd->CanShowAd()) << "a refused show does not spend the ad";
}

TEST_F(DesktopAdsTest, APresenterDrawsTheAdAndThePlayerClosesIt) {
    RecordingPresenter presenter;
    // The installed services pick the presenter up from the options, so Install has to follow.
    options.adPresenter = &presenter;
    Install();
    StartMax();
    ServiceSdks::Max().LoadInterstitial("desktop-max-inter");
    Run(0.3);
    maxEvents.clear();
    ServiceSdks::Max().ShowInterstitial("desktop-max-inter");
    // About ten times as long as an ad without a presenter stays up.
    Run(10);
    EXPECT_EQ(maxEvents, std::vector<std::string>{"inter paid"}) << "no auto-close with a UI";
    ASSERT_TRUE(presenter.close);
    presenter.close();
    // A second press on the close button must neither report hidden again nor dismiss twice; the
    // lists below have one entry of each.
    presenter.close();
    EXPECT_EQ(maxEvents, (std::vector<std::string>{"inter paid", "inter hidden"}));
    EXPECT_EQ(presenter.calls, (std::vector<std::string>{"present INTER", "dismiss"}));
}

TEST_F(DesktopAdsTest, TheAdScreenCloseActionRunsTheCloseCallbacks) {
    RecordingPresenter presenter;
    DesktopAdScreen screen(&presenter, 1.0f);
    std::vector<std::string> order;
    auto covered = screen.Covered().Connect([&](bool c) { order.push_back(c ? "covered" : "uncovered"); });
    // The screen is announced as covered before the ad reports that it is shown, and as uncovered
    // after it reports that it is closed. Listeners can therefore pause the game before the ad's
    // own callbacks run.
    EXPECT_TRUE(screen.Show({"AppLovin", "INTER", 0.01}, [&] { order.push_back("shown"); }, [&] { order.push_back("closed"); }));
    // Refused while the first ad is up. Neither the presenter nor the order list gets an entry for
    // it.
    EXPECT_FALSE(screen.Show({"Admob", "INTER", 0.01}, nullptr, nullptr));
    EXPECT_TRUE(screen.IsShowing());
    screen.Close();
    screen.Close();
    EXPECT_FALSE(screen.IsShowing());
    EXPECT_EQ(order, (std::vector<std::string>{"covered", "shown", "closed", "uncovered"}));
    EXPECT_EQ(presenter.calls, (std::vector<std::string>{"present INTER", "dismiss"}));
}

TEST_F(DesktopAdsTest, AnAdmobAdPaysInMicrosShowsOnceAndTheAppGoesToTheBackgroundMeanwhile) {
    IMobileAds& ads = ServiceSdks::MobileAds();
    std::vector<std::string> states;
    auto appState = ads.AppStateChanged().Connect(
        [&](AppState s) { states.push_back(s == AppState::Foreground ? "foreground" : "background"); });
    // The ad is owned through this pointer; the load callback runs later, during Run, and hands it
    // over.
    std::shared_ptr<IAppOpenAd> ad;
    ads.LoadAppOpenAd("desktop-admob-appopen", ScreenOrientation::LandscapeLeft, {},
                      [&](std::shared_ptr<IAppOpenAd> loaded, std::optional<LoadAdError> error) {
                          EXPECT_FALSE(error);
                          ad = loaded;
                      });
    Run(0.3);
    ASSERT_TRUE(ad);
    std::vector<int64_t> paid;
    int closed = 0, failed = 0;
    auto a = ad->OnAdPaid.Connect([&](const AdValue& v) { paid.push_back(v.valueMicros); });
    auto b = ad->OnAdFullScreenContentClosed.Connect([&] { ++closed; });
    auto c = ad->OnAdFullScreenContentFailed.Connect([&](const AdError&) { ++failed; });
    EXPECT_TRUE(ad->CanShowAd());
    ad->Show();
    // Revenue is converted to millionths and rounded by adding 0.5 before the fraction is cut off:
    // 0.0125 gives 12500, where cutting alone could give 12499 if the product fell just short.
    EXPECT_EQ(paid, std::vector<int64_t>{static_cast<int64_t>(settings.desktop.admob.appOpen.revenuePerImpression * 1e6 + 0.5)});
    EXPECT_FALSE(ad->CanShowAd());
    Run(1.1);
    EXPECT_EQ(closed, 1);
    // The ad was spent by the first show, so this one fails and must not send the app to the
    // background again; the states still hold one pair.
    ad->Show();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(states, (std::vector<std::string>{"background", "foreground"}));

    // Losing the window's focus reports the same states as a full-screen ad does. Each change is
    // given a few frames to be delivered.
    engine.SetFocus(false);
    Run(0.05);
    engine.SetFocus(true);
    Run(0.05);
    EXPECT_EQ(states, (std::vector<std::string>{"background", "foreground", "background", "foreground"}));
}

TEST_F(DesktopAdsTest, AnInvalidAdmobUnitFailsToLoad) {
    // A failed load still calls back, with no ad and with an error, so the caller is not left
    // waiting.
    std::optional<LoadAdError> error;
    ServiceSdks::MobileAds().LoadRewardedAd("", {}, [&](auto ad, std::optional<LoadAdError> e) {
        EXPECT_FALSE(ad);
        error = e;
    });
    Run(0.3);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "Invalid ad unit id.");
}

TEST_F(DesktopAdsTest, BannersLoadAndPayEachTimeTheyAppear) {
    RecordingPresenter presenter;
    options.adPresenter = &presenter;
    Install();
    StartMax();
    IMaxSdk& m = ServiceSdks::Max();
    m.CreateBanner("YOUR_BANNER_AD_UNIT_ID", MaxBannerPosition::BottomCenter);
    m.ShowBanner("YOUR_BANNER_AD_UNIT_ID");
    // One warning, though the id was used twice, and no payment for it in the list below.
    EXPECT_EQ(logs.Count(LogLevel::Warning, "the banner ad-unit id is not configured"), 1);
    m.CreateBanner("desktop-max-banner", MaxBannerPosition::BottomCenter);
    m.ShowBanner("desktop-max-banner");
    Run(0.3);
    // Hiding and showing again counts as a new appearance and pays a second time. The five seconds
    // that follow add nothing, so payment goes by appearance and not by time on screen.
    m.HideBanner("desktop-max-banner");
    m.ShowBanner("desktop-max-banner");
    Run(5);
    EXPECT_EQ(maxEvents, (std::vector<std::string>{"banner paid", "banner paid"}));
    EXPECT_EQ(presenter.calls, (std::vector<std::string>{"AppLovin banner visible", "AppLovin banner hidden",
                                                         "AppLovin banner visible"}));

    auto view = ServiceSdks::MobileAds().CreateBannerView("desktop-admob-banner", {411, 68}, AdPosition::Top);
    int loaded = 0;
    auto c = view->OnBannerAdLoaded.Connect([&] { ++loaded; });
    view->LoadAd({});
    Run(0.3);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(presenter.calls.back(), "Admob banner visible");
    // Destroying a visible banner must also take it off the screen, as nobody can hide it
    // afterwards.
    view->Destroy();
    EXPECT_EQ(presenter.calls.back(), "Admob banner hidden");
}

TEST_F(DesktopAdsTest, TheSameSeedDrawsTheSameFills) {
    settings.desktop.max.interstitial.fillRate = 0.5f;
    auto draws = [&] {
        // A fresh install starts the random draws over from the seed; without it the second round
        // would carry on where the first stopped.
        Install();
        RecordMax();
        ServiceSdks::Max().InitializeSdk();
        Run(0.15);
        maxEvents.clear();
        for (int i = 0; i < 12; ++i) {
            ServiceSdks::Max().LoadInterstitial("unit-" + std::to_string(i));
            // Longer than the load delay, so each answer arrives before the next request and the
            // list keeps the order of the units.
            Run(0.25);
        }
        std::vector<std::string> out = maxEvents;
        // Drops the handlers of this round before the next one connects its own, so that no event
        // is recorded twice.
        connections.clear();
        maxEvents.clear();
        return out;
    };
    const auto first = draws();
    EXPECT_EQ(draws(), first);
    // Two rounds would also match if every request had the same outcome. Seeing both a fill and a
    // refusal shows that the draws really vary.
    EXPECT_NE(std::count(first.begin(), first.end(), "inter loaded"), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), "inter failed No Fill"), 0);
}

TEST(DesktopAdaptiveBanner, HeightFollowsTheWidthWithinPhoneBounds) {
    // Declared first so that it outlives the ads object; this test has no fixture to provide an
    // engine.
    Engine engine;
    DesktopSimulation sim;
    DesktopMobileAds ads(sim, std::make_shared<DesktopAdScreen>(nullptr, 1.0f));
    // The height is held between 50 and 90: a narrow 200 gets the lower bound, a wide 1200 the
    // upper one, and 411 falls in between with 69. The width is passed through unchanged.
    EXPECT_EQ(ads.GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(200), (AdSize{200, 50}));
    EXPECT_EQ(ads.GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(411), (AdSize{411, 69}));
    EXPECT_EQ(ads.GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(1200), (AdSize{1200, 90}));
}

} // namespace
} // namespace wf::test
