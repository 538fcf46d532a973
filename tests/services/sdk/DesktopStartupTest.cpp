// The whole outside-service layer on the desktop stand-ins, headless: the
// loading scene's start-up, consent, MAX and AdMob, remote configuration and
// one paced interstitial, as a desktop run plays them.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsHandler.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/FirebaseManager.h"
#include "services/monetisation/AdmobManager.h"
#include "services/monetisation/AdsCaller.h"
#include "services/monetisation/AdsManager.h"
#include "services/monetisation/AdsUI.h"
#include "services/monetisation/AppOpenAdCaller.h"
#include "services/startup/ThirdPartyInitializationManager.h"
#include "services/monetisation/UmpManager.h"
#include "services/sdk/desktop/DesktopMaxSdk.h"
#include "tests/services/sdk/DesktopTest.h"

namespace wf::test {
namespace {

// The pointers are null until BuildLoadingScene() has run, so a test calls it before it uses them.
// They point at objects made through the engine and are not deleted here.
class DesktopStartupTest : public DesktopTest {
protected:
    ThirdPartyInitializationManager* startup = nullptr;
    AdsCaller* caller = nullptr;
    AnalyticsManager* analytics = nullptr;
    GameObject* overlay = nullptr;

    // The loading scene's managers as its data builds them: every field set
    // before any of them is created, the analytics manager's object first,
    // the start order designer-set.
    void BuildLoadingScene(bool showLogs) {
        // The scope stays open until the function returns, so the order of linking is free: the ad
        // caller gets its overlay and app-open caller here before the ads managers exist.
        ObjectBuildScope build;
        startup = &Make<ThirdPartyInitializationManager>("Startup");
        analytics = &Make<AnalyticsManager>("Analytics Manager");
        analytics->showLogs = showLogs;
        auto& appOpen = Make<AppOpenAdCaller>("AppOpen");
        overlay = &GameObject::Create("AdsUI");
        // Starts hidden, so that a test can tell from its active state when the pause before an ad
        // begins and ends.
        overlay->SetActive(false);
        overlay->AddComponent<AdsUI>();
        auto& ump = Make<UmpManager>("UmpManager");
        caller = &Make<AdsCaller>("Ads Caller");
        caller->appOpen = &appOpen;
        caller->adsUI = overlay;
        auto& ads = Make<AdsManager>("Ads Manager");
        auto& admob = Make<AdmobManager>("Admob Manager");
        admob.appOpenAdCaller = &appOpen;
        auto& firebase = Make<FirebaseManager>("Firebase");
        startup->_thirdPartyTasks = {&ump, caller, &ads, &admob, &firebase, analytics};
    }
    // Ticks whole frames of 1/60 s until the task is done or the limit is reached, and returns the
    // time taken, 0 for a task already complete. Running out of time is not reported, so callers
    // check the task afterwards.
    double RunUntil(const Task<void>& task, double limit) {
        const double start = Time::UnscaledTime();
        while (!task.IsCompleted() && Time::UnscaledTime() - start < limit) engine.Tick(1.0f / 60);
        return Time::UnscaledTime() - start;
    }
};

TEST_F(DesktopStartupTest, AHeadlessRunStartsEveryServiceAndShowsAPacedInterstitial) {
    // Written before start-up because the fetch happens during it; 40 differs from the default, so
    // a fetched value can be told apart.
    WriteText(data / "remote-config.json", R"({"InterstitialTimer": 40})");
    BuildLoadingScene(true);
    Task<void> all = startup->Initialize();
    const double took = RunUntil(all, 10);
    ASSERT_TRUE(all.IsCompletedSuccessfully());
    // TimeEpsilon allows for rounding in the summed frame times. The upper bound leaves 0.1 s,
    // about six frames, for work beyond the hold.
    EXPECT_GE(took, 2.0 - TimeEpsilon) << "the ad caller's hold";
    EXPECT_LT(took, 2.1) << "consent, MAX and Firebase were quicker";
    EXPECT_EQ(logs.Count(LogLevel::Warning, "did not report"), 0) << logs.All();

    // The headless form accepted everything: personalised ads.
    EXPECT_EQ(PlayerPrefs::GetString("IABTCF_PurposeConsents"), "11111111111");
    EXPECT_EQ(PlayerPrefs::GetInt("AdsPersonalized", -1), 1);
    auto* max = dynamic_cast<DesktopMaxSdk*>(&ServiceSdks::Max());
    ASSERT_TRUE(max);
    EXPECT_TRUE(max->HasUserConsent());
    EXPECT_EQ(caller->adDelayNormal, 40.0f) << "fetched and activated within the 2 s";

    // The gameplay scene starts the countdown and the banner.
    caller->StartAdTimer(1);
    caller->ShowBanner();
    // Just over the 1 s countdown, so the ad is due when the level ends.
    Run(1.1);
    ASSERT_TRUE(caller->IsAdReady());
    GameEvents::GameStateChanged.Send(GameState::LevelDone);
    // No tick lies between the event and this check: the overlay must come up while the event is
    // being sent.
    ASSERT_TRUE(overlay->IsActiveSelf()) << logs.All();
    Run(2.05);
    EXPECT_FALSE(overlay->IsActiveSelf());
    EXPECT_TRUE(AdsCaller::IsInterstitialAdPresent);
    Run(1.1); // the headless ad closes itself; the app returns to the foreground
    EXPECT_FALSE(AdsCaller::IsInterstitialAdPresent);
    EXPECT_TRUE(caller->startTimer);
    // The new countdown has run through the whole 1.1 s, the time the ad was up included, so it
    // must stand between 38.8 and 39.0.
    EXPECT_NEAR(caller->time, 40.0 - 1.1, 0.1);
    Run(0.3);
    EXPECT_TRUE(ServiceSdks::Max().IsInterstitialReady("desktop-max-inter")) << "reloaded after it closed";

    std::vector<std::string> firebase;
    for (const auto& e : Events("Firebase")) firebase.push_back(e["event"]);
    // Only presence is checked, not order or number, since the list covers the whole run from
    // start-up on.
    for (const char* name : {"Show_AppLovinInterstitial", "ad_inter", "paid_ad_impression", "ad_impression", "ad_banner"})
        EXPECT_NE(std::find(firebase.begin(), firebase.end(), name), firebase.end()) << name;
    // Logging is on in this test, so there are lines in which a secret could show up.
    for (const std::string& secret : settings.Secrets()) EXPECT_FALSE(logs.Contains(secret)) << secret;
}

// Online and offline: with no network every manager would warn at creation.
class SilentStartupTest : public DesktopStartupTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SilentStartupTest, WithAnalyticsLoggingOffNothingIsLoggedFromTheStart) {
    // `logs` has seen every line since before the engine was made.
    if (!GetParam()) Application::SetInternetReachability(NetworkReachability::NotReachable);
    // Logging is switched off while the scene is built, before Initialize() runs, so start-up has
    // to be silent as well.
    BuildLoadingScene(false);
    Task<void> all = startup->Initialize();
    RunUntil(all, 10);
    ASSERT_TRUE(all.IsCompletedSuccessfully());
    caller->StartAdTimer(1);
    Run(1.1);
    GameEvents::GameStateChanged.Send(GameState::LevelDone);
    // Covers the full course seen in the test above, 2.05 s of overlay, 1.1 s of ad and 0.3 s for
    // the reload, 3.45 s in all.
    Run(5);
    // A unit that does not exist takes the failing path, which must stay silent too.
    ServiceSdks::Max().ShowInterstitial("no-such-unit");
    analytics->ProgressionEventSingleMode(GAProgressionStatus::Start, 1);
    EXPECT_TRUE(logs.Lines().empty()) << logs.All();
    // Shows that the empty log comes from the switch and not from reports that were never made.
    EXPECT_FALSE(Events("GameAnalytics").empty()) << "the reports still go out";
}

// Each value gives one run of the test, with Online or Offline at the end of its name.
INSTANTIATE_TEST_SUITE_P(Network, SilentStartupTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Online" : "Offline"; });

TEST_F(DesktopStartupTest, WithoutNetworkTheGameOpensAtOnceWithNoFormAndNoAds) {
    // Set before the managers are built, so they find no network from their creation on.
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    WriteText(data / "remote-config.json", R"({"InterstitialTimer": 40})");
    BuildLoadingScene(true);
    Task<void> all = startup->Initialize();
    // Nothing has ticked since Initialize(), so every start-up task must finish within that call.
    EXPECT_TRUE(all.IsCompletedSuccessfully()) << "no wait";
    // Gives anything that would still arrive late, such as a form, a loaded ad or a fetched value,
    // time to show up in the checks below.
    Run(5);
    EXPECT_EQ(ServiceSdks::Consent().GetConsentStatus(), ConsentStatus::Unknown) << "the consent server is out of reach";
    EXPECT_EQ(PlayerPrefs::GetString("IABTCF_PurposeConsents"), "") << "no form was shown";
    EXPECT_FALSE(ServiceSdks::Max().IsInterstitialReady("desktop-max-inter"));
    EXPECT_NE(caller->adDelayNormal, 40.0f) << "remote configuration was not fetched";
    caller->StartAdTimer(1);
    Run(1.1);
    GameEvents::GameStateChanged.Send(GameState::LevelDone);
    // Longer than the 2.05 s after which the online test has its ad on screen.
    Run(3);
    EXPECT_FALSE(AdsCaller::IsInterstitialAdPresent) << "no ad without network";
    // Only errors are ruled out here; warnings about the lost network may be logged.
    EXPECT_EQ(logs.Count(LogLevel::Error), 0) << logs.All();
}

} // namespace
} // namespace wf::test
