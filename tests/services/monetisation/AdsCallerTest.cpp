/*
 * Tests how AdsCaller paces ads: a countdown sets a ready flag, the LevelDone state spends it, an
 * overlay announces the ad for two seconds, and then MAX or, failing that, AdMob shows it. Showing
 * an ad starts the countdown again. Tests move time with Run and Frame and read the fakes' call
 * counts. Countdown and overlay follow scaled game time, while the restart after a closed MAX ad
 * follows real time. PrefsHandler values are static, so a test that changes them outside the
 * fixture resets them itself.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameEvents.h"
#include "game/core/IProgressionReporter.h"
#include "game/core/PrefsData.h"
#include "game/core/PrefsHandler.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/FirebaseManager.h"
#include "services/monetisation/AdmobManager.h"
#include "services/monetisation/AdsCaller.h"
#include "services/monetisation/AdsManager.h"
#include "services/monetisation/AdsUI.h"
#include "services/monetisation/AppOpenAdCaller.h"
#include "engine/reflect/TypeRegistry.h"
#include "tests/services/support/ServiceTest.h"

namespace wf::test {
namespace {

// Has to equal the interstitial unit id that AdsManager uses under the test settings, or the
// fake's readiness would apply to another unit.
constexpr const char* MaxInter = "max-inter-unit";

class AdsCallerTest : public ServiceTest {
protected:
    // The members below already exist when this body links them. The overlay starts inactive, so
    // an active overlay in a test means that the caller opened it. AdsCaller and AdmobManager
    // share one app open component.
    AdsCallerTest() {
        overlay.SetActive(false);
        overlay.AddComponent<AdsUI>();
        caller.adsUI = &overlay;
        caller.appOpen = &appOpen;
        admob.appOpenAdCaller = &appOpen;
    }
    AnalyticsManager& analytics = Make<AnalyticsManager>("Analytics");
    AdsManager& ads = Make<AdsManager>("Ads Manager");
    AdmobManager& admob = Make<AdmobManager>("Admob");
    AppOpenAdCaller& appOpen = Make<AppOpenAdCaller>("AppOpen");
    AdsCaller& caller = Make<AdsCaller>("Ads Caller");
    GameObject& overlay = GameObject::Create("AdsUI");

    static void LevelDone() { GameEvents::GameStateChanged.Send(GameState::LevelDone); }
    // Runs frames until the countdown is ready; returns the game seconds it took.
    double SecondsUntilReady(double limit, float dt = 1.0f / 60) {
        // The limit is in game seconds and ends the loop if the countdown does not finish, so a
        // result at or above it means the ad did not become ready. The result is a whole number of
        // frames.
        const double start = Time::GetTime();
        while (!caller.IsAdReady() && Time::GetTime() - start < limit) Frame(dt);
        return Time::GetTime() - start;
    }
    // A one second countdown with 0.1 s to spare. Afterwards the ready flag is set and the
    // countdown has stopped, so startTimer is false until something restarts it.
    void MakeReady() {
        caller.StartAdTimer(1);
        Run(1.1);
        ASSERT_TRUE(caller.IsAdReady());
    }
};

// The stored ShownFirst value chooses the delay: 12 while it is unset, 40 once it is 1. The report
// goes through the static interface, so the caller must have registered itself.
TEST_F(AdsCallerTest, APlayersRunStartsTheCountdownWithTheFirstDelayUntilAnAdWasShown) {
    caller.adDelayFirst = 12;
    caller.adDelayNormal = 40;
    const auto playStarted = [](IProgressionReporter& r) { r.OnPlayStarted(); };
    IProgressionReporter::Report(playStarted);
    EXPECT_TRUE(caller.startTimer);
    EXPECT_EQ(caller.time, 12.0);
    PlayerPrefs::SetInt("ShownFirst", 1);
    IProgressionReporter::Report(playStarted);
    EXPECT_EQ(caller.time, 40.0);
}

TEST_F(AdsCallerTest, StartUpTakesTheDelaysTwoSecondsLaterAndThenReports) {
    PrefsHandler::TimerAmount = 45;
    PrefsHandler::FirstInterTimer = 20;
    Task<void> started = caller.Initialize();
    // Just short of two seconds the default of 30 still holds. At 2.05 s both delays are copied
    // from PrefsHandler, and the countdown value takes the normal delay of 45, not the first one.
    Run(1.95);
    EXPECT_FALSE(started.IsCompleted());
    EXPECT_EQ(caller.adDelayNormal, 30.0f);
    Run(0.1);
    EXPECT_TRUE(started.IsCompletedSuccessfully());
    EXPECT_EQ(caller.adDelayNormal, 45.0f);
    EXPECT_EQ(caller.time, 45.0);
    EXPECT_EQ(caller.adDelayFirst, 20.0f);
    EXPECT_EQ(logs.Count(LogLevel::Info, "Task Initialization Complete: Ads Caller"), 1);
}

TEST_F(AdsCallerTest, TheTwoSecondHoldIsGameTime) {
    Time::SetTimeScale(0.5f);
    Task<void> started = caller.Initialize();
    // Run counts real seconds, so at half speed 3.9 s are 1.95 game seconds and 4.1 s are 2.05.
    Run(3.9);
    EXPECT_FALSE(started.IsCompleted());
    Run(0.2);
    EXPECT_TRUE(started.IsCompleted());
}

TEST(AdsCallerStartup, WithoutANetworkItIsCompleteAtOnceAndStillTakesTheDelays) {
    FakeSdks sdks;
    Engine engine;
    TypeRegistry::Instance();
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    PrefsHandler::ResetToDefaults();
    PrefsHandler::TimerAmount = 50;
    auto& caller = GameObject::Create("Ads Caller").AddComponent<AdsCaller>();
    EXPECT_TRUE(caller.Initialize().IsCompletedSuccessfully());
    // 150 frames of 1/60 s are 2.5 s, enough to pass the two second hold that still delays the
    // copy although the task is already complete.
    for (int i = 0; i < 150; ++i) engine.Tick(1.0f / 60);
    EXPECT_EQ(caller.adDelayNormal, 50.0f);
    // PrefsHandler is static, so the 50 would otherwise reach later tests.
    PrefsHandler::ResetToDefaults();
}

TEST_F(AdsCallerTest, RemoteDelaysCountOnlyWhenActivatedWithinTheFirstTwoSeconds) {
    sdks.firebase->dependencyAnswer = DependencyStatus::Available;
    for (double activateAt : {1.5, 2.5}) {
        SCOPED_TRACE(activateAt);
        // The first pass leaves 45 behind, which would hide a late activation in the second.
        PrefsHandler::ResetToDefaults();
        auto& firebase = Make<FirebaseManager>("Firebase");
        auto& pacer = Make<AdsCaller>("Pacer");
        (void)firebase.Initialize();
        (void)pacer.Initialize();
        // The fetch only delivers the value; it takes effect when FireActivated runs.
        sdks.firebase->FireFetchCompleted(LastFetchStatus::Success, {{"InterstitialTimer", "45"}});
        Run(activateAt);
        sdks.firebase->FireActivated();
        Run(3.0 - activateAt);
        EXPECT_EQ(PrefsHandler::TimerAmount, 45.0);
        // Both passes end at 3 s with 45 in PrefsHandler, but the caller copies it once, at 2 s.
        // Activation at 1.5 s is in time, while at 2.5 s the caller keeps 30.
        EXPECT_EQ(pacer.adDelayNormal, activateAt < 2 ? 45.0f : 30.0f);
        Destroy(pacer.GetGameObject());
        Destroy(firebase.GetGameObject());
        Frame();
    }
}

TEST_F(AdsCallerTest, TheCountdownRunsOnScaledGameTime) {
    // 90 frames a second, as the game runs; then slow motion.
    for (float scale : {1.0f, 0.25f}) {
        SCOPED_TRACE(scale);
        Time::SetTimeScale(scale);
        // The first pass ends with the ready flag set. It has to be cleared before the next
        // countdown, or the wait below would return 0 at once.
        caller.ShowTimerAd();
        caller.StartAdTimer(30);
        const double realStart = Time::UnscaledTime();
        const double game = SecondsUntilReady(200, 1.0f / 90);
        // The tolerance is far below one frame, which is 1/90 s at full speed and 1/360 game
        // seconds in slow motion, so finishing one frame late fails. At scale 0.25 the 30 s take
        // 120 real seconds.
        EXPECT_NEAR(game, 30.0, 1e-4) << "in the frame that reaches 30 s, not the next";
        EXPECT_NEAR(Time::UnscaledTime() - realStart, 30.0 / scale, 1e-3);
        EXPECT_FALSE(caller.startTimer) << "the countdown stops when it is ready";
    }
}

TEST_F(AdsCallerTest, AnExpiredCountdownOffersNothingBeforeTheLevelIsDone) {
    // An ad is available from the start, so the missing overlay can only be due to the level
    // state.
    sdks.max->SetInterstitialReady(MaxInter, true);
    MakeReady();
    Run(5);
    EXPECT_FALSE(overlay.IsActiveSelf());
    EXPECT_EQ(sdks.max->Count("ShowInterstitial"), 0);
    GameEvents::GameStateChanged.Send(GameState::LevelComplete);
    EXPECT_FALSE(overlay.IsActiveSelf()) << "only LevelDone offers";
    LevelDone();
    EXPECT_TRUE(overlay.IsActiveSelf());
    EXPECT_FALSE(caller.IsAdReady());
}

// The two checks lie at 1.95 s and 2.05 s around the end of the announcement. The tolerance on the
// restarted countdown allows for the frames that have already run since the ad was shown.
TEST_F(AdsCallerTest, TheOverlayAnnouncesForTwoSecondsThenMaxShowsAndTheCountdownRestarts) {
    caller.adDelayNormal = 40;
    sdks.max->SetInterstitialReady(MaxInter, true);
    MakeReady();
    LevelDone();
    Run(1.95);
    EXPECT_TRUE(overlay.IsActiveSelf());
    EXPECT_EQ(sdks.max->Count("ShowInterstitial"), 0);
    Run(0.1);
    EXPECT_FALSE(overlay.IsActiveSelf());
    EXPECT_EQ(sdks.max->Count("ShowInterstitial"), 1);
    EXPECT_TRUE(caller.startTimer);
    EXPECT_NEAR(caller.time, 40.0, 0.1);
    EXPECT_TRUE(AdsCaller::IsInterstitialAdPresent);
    EXPECT_EQ(logs.Count(LogLevel::Info, "Ads Caller: Show interstitial Ad "), 1);
    EXPECT_EQ(logs.Count(LogLevel::Info, "Ads Manager : Show interstitial Ad is Ready"), 1);
}

TEST_F(AdsCallerTest, TheOverlayKeepsGameTimeInSlowMotion) {
    sdks.max->SetInterstitialReady(MaxInter, true);
    MakeReady();
    Time::SetTimeScale(0.25f);
    LevelDone();
    // Two game seconds at quarter speed are 8 real ones: 7.9 s fall short and 8.1 s pass.
    Run(7.9);
    EXPECT_TRUE(overlay.IsActiveSelf());
    Run(0.2);
    EXPECT_EQ(sdks.max->Count("ShowInterstitial"), 1);
}

// MAX is not given an ad here, so the caller falls through to AdMob, which has one loaded.
TEST_F(AdsCallerTest, AdMobServesWhenMaxHasNothing) {
    admob.LoadAds();
    sdks.mobileAds->FireLoaded(FakeAdmobAd::Kind::Interstitial);
    MakeReady();
    LevelDone();
    Run(2.1);
    EXPECT_EQ(sdks.max->Count("ShowInterstitial"), 0);
    EXPECT_EQ(logs.Count(LogLevel::Info, "AdMob: Show interstitial Ad is Ready"), 1);
    EXPECT_EQ(sdks.firebase->EventNames(), (std::vector<std::string>{"Show_AdmobInterstitial", "ad_inter"}));
}

TEST_F(AdsCallerTest, AReadyFlagIsSpentEvenWhenNoNetworkHasAnAd) {
    admob.LoadAds();
    MakeReady();
    const int admobRequests = sdks.mobileAds->Count("LoadInterstitialAd");
    // With no ad anywhere the flag is cleared and the countdown stays stopped. Neither an ad that
    // arrives later nor 60 more seconds bring an offer; only a new StartAdTimer does.
    LevelDone();
    EXPECT_FALSE(overlay.IsActiveSelf());
    EXPECT_FALSE(caller.IsAdReady());
    EXPECT_FALSE(caller.startTimer);
    EXPECT_EQ(sdks.mobileAds->Count("LoadInterstitialAd"), admobRequests + 1) << "asking AdMob requests one";

    sdks.max->SetInterstitialReady(MaxInter, true);
    Run(60);
    LevelDone();
    EXPECT_FALSE(overlay.IsActiveSelf()) << "nothing until the countdown is restarted";
    caller.StartAdTimer(1);
    Run(1.1);
    LevelDone();
    EXPECT_TRUE(overlay.IsActiveSelf());
}

TEST_F(AdsCallerTest, TheBannerIsShownAgainOnEveryThirdFinishedLevel) {
    std::vector<int> shownAt;
    for (int level = 1; level <= 9; ++level) {
        // Three states are sent for each level, but only LevelDone may count. If all three did,
        // the banner would be shown on every level instead of on 3, 6 and 9.
        GameEvents::GameStateChanged.Send(GameState::LevelStart);
        const int before = sdks.max->Count("ShowBanner");
        LevelDone();
        GameEvents::GameStateChanged.Send(GameState::LevelComplete);
        if (sdks.max->Count("ShowBanner") > before) shownAt.push_back(level);
    }
    EXPECT_EQ(shownAt, (std::vector<int>{3, 6, 9}));
    EXPECT_TRUE(PrefsHandler::IsBannerShowing);
}

TEST_F(AdsCallerTest, HidingABannerThatWasNeverShownDoesNothing) {
    caller.HideBanner();
    EXPECT_EQ(sdks.max->Count("HideBanner"), 0);
    caller.ShowBanner();
    caller.HideBanner();
    EXPECT_EQ(sdks.max->Count("HideBanner"), 1);
    // The flag stays true after hiding, so it does not tell whether the banner is visible at the
    // moment.
    EXPECT_TRUE(PrefsHandler::IsBannerShowing);
}

TEST_F(AdsCallerTest, AClosedMaxInterstitialRestartsTheCountdownOneRealSecondLater) {
    caller.EndAdTimer();
    // With the time scale at 0 no game time passes, so the restart can only come from a real-time
    // wait. It falls between 0.95 s and 1.05 s.
    Time::SetTimeScale(0);
    sdks.max->FireInterstitialHidden(MaxInter);
    Run(0.95);
    EXPECT_FALSE(caller.startTimer);
    Run(0.1);
    EXPECT_TRUE(caller.startTimer);
}

TEST_F(AdsCallerTest, RewardedRequestsWithinHalfASecondAreIgnored) {
    caller.adDelayNormal = 25;
    sdks.max->SetRewardedReady("max-rewarded-unit", true);
    caller.ShowRewardedAd();
    Run(0.3);
    // Made ready again so that the second request is refused for its timing and not for lack of an
    // ad. The third comes 0.6 s after the accepted one but 0.3 s after the refused one, so a
    // refused request does not extend the wait.
    sdks.max->SetRewardedReady("max-rewarded-unit", true);
    caller.ShowRewardedAd();
    EXPECT_EQ(sdks.max->Count("ShowRewardedAd"), 1);
    Run(0.3);
    caller.ShowRewardedAd();
    EXPECT_EQ(sdks.max->Count("ShowRewardedAd"), 2);
}

// The countdown has stopped after MakeReady. The rewarded request starts it at the normal delay of
// 25 although MAX has no ad to show.
TEST_F(AdsCallerTest, AnAcceptedRewardedRequestRestartsTheCountdownEvenWithNothingToShow) {
    caller.adDelayNormal = 25;
    MakeReady();
    caller.ShowTimerAd();
    caller.ShowRewardedAd();
    EXPECT_TRUE(caller.startTimer);
    EXPECT_EQ(caller.time, 25.0);
    EXPECT_EQ(sdks.max->Count("ShowRewardedAd"), 0);
}

TEST_F(AdsCallerTest, ReturningFromAFullScreenAdAsksForNoAppOpenAd) {
    // Marks a later launch, so that the second return below can request an app open ad.
    PrefsData::IsFirstLaunch.Set(1);
    sdks.max->SetInterstitialReady(MaxInter, true);
    caller.ShowInterstitialAd();
    ASSERT_TRUE(AdsCaller::IsInterstitialAdPresent);
    sdks.mobileAds->FireAppStateChanged(AppState::Background);
    sdks.mobileAds->FireAppStateChanged(AppState::Foreground);
    EXPECT_TRUE(AdsCaller::IsInterstitialAdPresent) << "handled on the game thread's next frame";
    Frame();
    // The first return uses up the flag instead of requesting an ad, so just one return is skipped
    // for each full-screen ad.
    EXPECT_FALSE(AdsCaller::IsInterstitialAdPresent);
    EXPECT_EQ(sdks.mobileAds->Count("LoadAppOpenAd"), 0);

    FakeCallLog::FireOnThread([&] { sdks.mobileAds->FireAppStateChanged(AppState::Foreground); });
    Frame();
    EXPECT_EQ(sdks.mobileAds->Count("LoadAppOpenAd"), 1) << "the next return asks for one";
    // The state change came from a worker, but the request is made on the game thread in the next
    // frame.
    EXPECT_EQ(sdks.mobileAds->CallsNamed("LoadAppOpenAd")[0].thread, std::this_thread::get_id());
}

// Disabling has to drop the level, app state and MAX subscriptions together. A ready flag, a ready
// ad and a return to the foreground then have no effect, and IsFirstLaunch stays 0.
TEST_F(AdsCallerTest, ADisabledPacerHearsNothing) {
    sdks.max->SetInterstitialReady(MaxInter, true);
    MakeReady();
    caller.SetEnabled(false);
    LevelDone();
    sdks.mobileAds->FireAppStateChanged(AppState::Foreground);
    Frame();
    EXPECT_FALSE(overlay.IsActiveSelf());
    EXPECT_EQ(PrefsData::IsFirstLaunch.Get(), 0);
    EXPECT_EQ(sdks.max->Events().OnInterstitialHidden.ConnectionCount(), 0u);
}

} // namespace
} // namespace wf::test
