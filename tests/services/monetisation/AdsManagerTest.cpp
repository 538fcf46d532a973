/*
 * Drives an AdsManager against a fake MAX SDK that records each call and lets a test fire the
 * SDK's events by hand. A typical test starts MAX, fires an event such as a failed load, then
 * reads what the manager did from the fake's call record, the captured log and the fake analytics
 * services. Nothing happens in the background: SDK events come from explicit Fire calls, and time
 * moves when a test runs frames. Initialize alone leaves MAX untouched, so tests that need ads go
 * through InitializeMax and then FireSdkInitialized, in that order.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/monetisation/AdsCaller.h"
#include "services/monetisation/AdsManager.h"
#include "tests/services/support/ServiceTest.h"

namespace wf::test {
namespace {

// Members are initialised in declaration order, so analytics exists before ads is made. Keep it
// first when adding managers here.
class AdsManagerTest : public ServiceTest {
protected:
    AnalyticsManager& analytics = Make<AnalyticsManager>("Analytics");
    AdsManager& ads = Make<AdsManager>("Ads");
    std::vector<std::string> completions;

    // MAX started and reported up; the fake's record starts afresh.
    void StartMax(bool consent = true) {
        // The names passed on completion are collected in the fixture, so a test can check both
        // that the callback ran and what it was given.
        ads.InitializeMax(consent, [this](const std::string& name) { completions.push_back(name); });
        sdks.max->FireSdkInitialized();
        // InitializeMax and the start event already cause loads and a banner call. Clearing them
        // means that a test's counts cover just its own steps: two closes give a count of 2, not
        // 3.
        sdks.max->ClearCalls();
    }
    // Game seconds from now until MAX is next asked to load `call`; -1 when
    // it is not asked within `limit`.
    double SecondsUntil(const std::string& call, double limit = 70) {
        // The wait ends on a change from this count, so loads made before the call don't end it. A
        // load that is requested at once, before this line runs, would not be seen either.
        const int before = sdks.max->Count(call);
        const double start = Time::GetTime();
        while (sdks.max->Count(call) == before) {
            // The default limit of 70 leaves ample room for the longest wait tested, 32 seconds.
            // Without it a retry that never came would hang the test.
            if (Time::GetTime() - start > limit) return -1;
            // Time moves in steps of 0.05 s, so the result can overshoot the true delay by up to
            // one step. That is why callers compare with a tolerance of 0.051.
            Frame(0.05f);
        }
        return Time::GetTime() - start;
    }
};

TEST_F(AdsManagerTest, ReportsAtOnceAndTouchesNoMaxBeforeConsent) {
    Task<void> started = ads.Initialize();
    EXPECT_TRUE(started.IsCompletedSuccessfully());
    EXPECT_EQ(logs.Count(LogLevel::Info, "Task Initialization Complete: Ads Manager"), 1);
    EXPECT_EQ(AdsManager::Instance, &ads);
    // Five seconds of frames give a delayed start the chance to show itself before the call record
    // is checked for being empty.
    Run(5);
    EXPECT_TRUE(sdks.max->Calls().empty()) << "MAX is started by the consent flow";
}

// Uses a plain TEST instead of the fixture, because the fixture would create its manager before
// the network could be switched off.
TEST(AdsManagerStartup, WithoutANetworkItIsCompleteFromCreation) {
    FakeSdks sdks;
    Engine engine;
    // Must come before AddComponent: completion is checked straight after creation, before
    // Initialize is called.
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    auto& ads = GameObject::Create("Ads").AddComponent<AdsManager>();
    EXPECT_TRUE(ads.IsComplete());
    EXPECT_TRUE(ads.Initialize().IsCompletedSuccessfully());
}

TEST_F(AdsManagerTest, KeysAndIdsComeFromTheSettingsUnlessTheSceneSetsThem) {
    EXPECT_EQ(ads.maxSdkKey, "test-max-sdk-key");
    EXPECT_EQ(ads.interstitialAdUnitId, "max-inter-unit");
    EXPECT_EQ(ads.rewardedAdUnitId, "max-rewarded-unit");
    EXPECT_EQ(ads.bannerAdUnitId, "max-banner-unit");
    GameObject& other = GameObject::Create("Scene ads");
    {
        // The id is set while the object is still being built. Once the scope has closed, the
        // preset interstitial id must have survived, while the rewarded id, left alone, must have
        // been filled from the settings.
        ObjectBuildScope build;
        auto& set = other.AddComponent<AdsManager>();
        set.interstitialAdUnitId = "scene-inter-unit";
    }
    EXPECT_EQ(other.GetComponent<AdsManager>()->interstitialAdUnitId, "scene-inter-unit");
    EXPECT_EQ(other.GetComponent<AdsManager>()->rewardedAdUnitId, "max-rewarded-unit");
}

TEST_F(AdsManagerTest, InitializeMaxHandsOverKeyLoggingAndConsentThenStartsEverythingOnceUp) {
    // Logging is off at this point so that the verbose flag handed to MAX can be seen to follow
    // it.
    analytics.showLogs = false;
    bool sawLoadsBeforeCompletion = false;
    ads.InitializeMax(false, [&](const std::string& name) {
        completions.push_back(name);
        // Sampled inside the callback, since a check after the event could not tell whether the
        // loads came before or after completion.
        sawLoadsBeforeCompletion = sdks.max->Count("LoadInterstitial") == 1 && sdks.max->Count("CreateBanner") == 1;
    });
    // CallNames compares the whole sequence: key, logging and consent have to be in place before
    // InitializeSdk, and no load may slip in ahead of the start event.
    EXPECT_EQ(sdks.max->CallNames(),
              (std::vector<std::string>{"SetSdkKey", "SetVerboseLogging", "SetHasUserConsent", "InitializeSdk"}));
    EXPECT_EQ(sdks.max->sdkKey, "test-max-sdk-key");
    EXPECT_FALSE(sdks.max->verboseLogging);
    EXPECT_TRUE(sdks.max->consentSet);
    EXPECT_FALSE(sdks.max->hasUserConsent);
    EXPECT_TRUE(completions.empty());

    sdks.max->ClearCalls();
    analytics.showLogs = true;
    sdks.max->FireSdkInitialized();
    EXPECT_EQ(sdks.max->CallNames(),
              (std::vector<std::string>{"LoadInterstitial", "LoadRewardedAd", "CreateBanner", "SetBannerBackgroundColor"}));
    EXPECT_EQ(sdks.max->CallsNamed("LoadInterstitial")[0].args[0], "max-inter-unit");
    EXPECT_EQ(sdks.max->CallsNamed("LoadRewardedAd")[0].args[0], "max-rewarded-unit");
    const FakeMaxSdk::Banner& banner = sdks.max->banners.at("max-banner-unit");
    EXPECT_EQ(banner.position, MaxBannerPosition::BottomCenter);
    // Zero alpha makes the banner background fully transparent.
    EXPECT_EQ(banner.background.a, 0.0f);
    EXPECT_EQ(banner.background.r + banner.background.g + banner.background.b, 0.0f);
    // The callback is given the consent manager's name, not that of the ads manager, because it is
    // the consent step that MAX's start completes.
    EXPECT_EQ(completions, std::vector<std::string>{"UmpManager"});
    EXPECT_TRUE(sawLoadsBeforeCompletion);
    EXPECT_EQ(logs.Count(LogLevel::Info, "MAX SDK Initialized"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Info, "InitializeSimpleBannerAds Max"), 1);
}

TEST_F(AdsManagerTest, FailedLoadsWaitTwoFourEightSixteenThirtyTwoSecondsAndASuccessResets) {
    StartMax();
    // Pairs the load call to watch with the events that make it fail or succeed, so both ad
    // formats go through the same schedule.
    struct Kind {
        const char* load;
        std::function<void()> fail;
        std::function<void()> succeed;
    };
    const Kind kinds[] = {
        {"LoadInterstitial", [&] { sdks.max->FireInterstitialLoadFailed("max-inter-unit", {204, "No Fill"}); },
         [&] { sdks.max->FireInterstitialLoaded("max-inter-unit"); }},
        {"LoadRewardedAd", [&] { sdks.max->FireRewardedLoadFailed("max-rewarded-unit", {204, "No Fill"}); },
         [&] { sdks.max->FireRewardedLoaded("max-rewarded-unit"); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.load);
        // The wait doubles with each failure in a row: the first gives 2 s, the second 4 s, and
        // the fifth 32 s.
        for (double expected : {2.0, 4.0, 8.0, 16.0, 32.0}) {
            kind.fail();
            EXPECT_NEAR(SecondsUntil(kind.load), expected, 0.051);
        }
        // A success sets the count of failures back, so the next failure waits 2 s again and not
        // 64 s.
        kind.succeed();
        kind.fail();
        EXPECT_NEAR(SecondsUntil(kind.load), 2.0, 0.051);
        kind.succeed();
    }
    // Six failures for each format: five in the doubling series and one after the reset.
    EXPECT_EQ(logs.Count(LogLevel::Info, "Interstitial failed to load with error code: MaxError(code 204: No Fill)"), 6);
    EXPECT_EQ(logs.Count(LogLevel::Info, "Rewarded ad failed to load with error code: MaxError(code 204: No Fill)"), 6);
    // Two to the power of 5000 doesn't fit in a double and would become infinity, so the delay has
    // to be bounded for long runs of failures.
    EXPECT_TRUE(std::isfinite(AdsManager::RetryDelaySeconds(5000)));
}

TEST_F(AdsManagerTest, RetriesRunOnGameTime) {
    StartMax();
    Time::SetTimeScale(0.5f);
    sdks.max->FireInterstitialLoadFailed("max-inter-unit", {-1, "timeout"});
    const double realStart = Time::UnscaledTime();
    EXPECT_NEAR(SecondsUntil("LoadInterstitial"), 2.0, 0.051);
    // At half speed, 2 game seconds take 4 real ones. The tolerance doubles with it, as one step
    // of game time now spans twice as much real time.
    EXPECT_NEAR(Time::UnscaledTime() - realStart, 4.0, 0.11);
}

TEST_F(AdsManagerTest, DisplayFailuresAndClosesReloadAtOnce) {
    StartMax();
    // No frame runs between these events and the counts, so both reloads must be made directly in
    // the event handlers: one for the display failure and one for the close.
    sdks.max->FireInterstitialFailedToDisplay("max-inter-unit", {-23, "busy"});
    sdks.max->FireInterstitialHidden("max-inter-unit");
    EXPECT_EQ(sdks.max->Count("LoadInterstitial"), 2);
    sdks.max->FireRewardedFailedToDisplay("max-rewarded-unit", {-23, "busy"});
    sdks.max->FireRewardedHidden("max-rewarded-unit");
    EXPECT_EQ(sdks.max->Count("LoadRewardedAd"), 2);
    sdks.max->FireRewardedDisplayed("max-rewarded-unit");
    sdks.max->FireRewardedReceivedReward("max-rewarded-unit", {"coins", 5});
    for (const char* line : {"Interstitial failed to display with error code: MaxError(code -23: busy)",
                             "Interstitial dismissed", "Rewarded ad failed to display with error code: MaxError(code -23: busy)",
                             "Rewarded ad dismissed", "Rewarded ad displayed", "Rewarded ad received reward"})
        EXPECT_EQ(logs.Count(LogLevel::Info, line), 1) << line;
}

TEST_F(AdsManagerTest, ShowingMarksAFullScreenAdAndReportsIt) {
    StartMax();
    ads.ShowInterstitial();
    EXPECT_TRUE(AdsCaller::IsInterstitialAdPresent);
    EXPECT_EQ(sdks.max->CallsNamed("ShowInterstitial").at(0).args[0], "max-inter-unit");
    // The flag is shared static state, so it is cleared to prove that ShowRewardedAd sets it by
    // itself.
    AdsCaller::IsInterstitialAdPresent = false;
    ads.ShowRewardedAd();
    EXPECT_TRUE(AdsCaller::IsInterstitialAdPresent);
    EXPECT_EQ(sdks.max->CallsNamed("ShowRewardedAd").at(0).args[0], "max-rewarded-unit");
    // Showing an interstitial sends two events and showing a rewarded ad sends one, in exactly
    // this order.
    EXPECT_EQ(sdks.firebase->EventNames(),
              (std::vector<std::string>{"Show_AppLovinInterstitial", "ad_inter", "Show_AppLovinRewardedVideo"}));
    ASSERT_EQ(sdks.gameAnalytics->AdEvents().size(), 2u);
    EXPECT_EQ(sdks.gameAnalytics->AdEvents()[0].sdkName, "AppLovin");
}

TEST_F(AdsManagerTest, ReadinessIsMaxsAnswerForTheConfiguredUnits) {
    StartMax();
    EXPECT_FALSE(ads.IsInterstitialReady());
    EXPECT_FALSE(ads.IsRewardedAdAvailable());
    sdks.max->FireInterstitialLoaded("max-inter-unit");
    sdks.max->FireRewardedLoaded("max-rewarded-unit");
    EXPECT_TRUE(ads.IsInterstitialReady());
    EXPECT_TRUE(ads.IsRewardedAdAvailable());
    EXPECT_EQ(sdks.max->CallsNamed("IsRewardedAdReady").back().args[0], "max-rewarded-unit");
}

TEST_F(AdsManagerTest, PaidImpressionsAreReportedUnderTheConfiguredIdOfTheirKind) {
    StartMax();
    // Neither the id passed to the event nor the one inside the info matches a configured unit.
    // The kind therefore has to follow from which event fired.
    const MaxAdInfo paid{"id-from-the-callback", "BANNER", "AppLovin", "", 0.002};
    sdks.max->FireBannerRevenuePaid("id-from-the-callback", paid);
    sdks.max->FireInterstitialRevenuePaid("id-from-the-callback", {"x", "INTER", "AppLovin", "", 0.01});
    sdks.max->FireRewardedRevenuePaid("id-from-the-callback", {"y", "REWARDED", "AppLovin", "", 0.02});
    EXPECT_EQ(logs.Count(LogLevel::Info, "Reporting Max: banner"), 1) << logs.All();
    EXPECT_EQ(logs.Count(LogLevel::Info, "Reporting Max: interstitial"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Info, "Reporting Max: rewarded"), 1);
    ASSERT_EQ(sdks.adjust->Revenues().size(), 3u);
    EXPECT_EQ(sdks.adjust->Revenues()[0].revenue, 0.002);
}

TEST_F(AdsManagerTest, NoKeyOrIdReachesTheLog) {
    StartMax();
    sdks.max->FireInterstitialLoadFailed("max-inter-unit", {204, "No Fill"});
    sdks.max->FireInterstitialLoaded("max-inter-unit");
    ads.ShowInterstitial();
    sdks.max->FireInterstitialHidden("max-inter-unit");
    // Runs past the 2 s wait of a first retry, so that anything logged by a retry is covered too.
    Run(3);
    // An empty log would let the loop below pass without checking anything.
    ASSERT_FALSE(logs.Lines().empty());
    for (const std::string& secret : TestSettings().Secrets()) EXPECT_FALSE(logs.Contains(secret)) << logs.All();
}

TEST_F(AdsManagerTest, AMissingSdkKeyIsReportedWithoutStoppingTheStart) {
    // Cleared after creation, because creation fills the key from the settings.
    ads.maxSdkKey.clear();
    ads.InitializeMax(true, nullptr);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "the MAX SDK key is missing"), 1);
    EXPECT_EQ(sdks.max->Count("InitializeSdk"), 1);
    sdks.max->FireSdkInitialized(); // no completion callback given: nothing to call
    EXPECT_EQ(sdks.max->Count("LoadInterstitial"), 1);
}

} // namespace
} // namespace wf::test
