/*
 * Drives AdmobManager against a fake mobile ads SDK, where the test decides when a load succeeds,
 * fails or an ad closes. LoadAds opens the full-screen ads: it sends the first requests, and the
 * Fire calls then run the callbacks the manager registered. Banners take their own path through a
 * request that creates a view. Results are read from request counts, log lines, Firebase event
 * names and revenue records. Callbacks may come from another thread, in which case revenue waits
 * for the next game frame.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Application.h"
#include "game/core/PrefsData.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/monetisation/AdmobManager.h"
#include "services/monetisation/AdsCaller.h"
#include "services/monetisation/AppOpenAdCaller.h"
#include "tests/services/support/ServiceTest.h"

namespace wf::test {
namespace {

using Kind = FakeAdmobAd::Kind;

class AdmobManagerTest : public ServiceTest {
protected:
    // The component members below are built before this body runs, so both references are valid
    // here. Setting IsFirstLaunch to 1 makes this a later launch, which the app open request after
    // LoadAds depends on.
    AdmobManagerTest() {
        admob.appOpenAdCaller = &appOpen;
        PrefsData::IsFirstLaunch.Set(1);
    }
    AnalyticsManager& analytics = Make<AnalyticsManager>("Analytics");
    AppOpenAdCaller& appOpen = Make<AppOpenAdCaller>("AppOpen");
    AdmobManager& admob = Make<AdmobManager>("Admob");

    int Requests(const char* call) const { return sdks.mobileAds->Count(call); }
    std::vector<std::string> FirebaseEvents() const { return sdks.firebase->EventNames(); }
};

// Initialize finishes without waiting for a frame and brings up GameAnalytics once, but leaves the
// ads SDK untouched. Five seconds of frames show that no delayed request is pending either.
TEST_F(AdmobManagerTest, StartsAtOnceAndRequestsNothingBeforeLoadAds) {
    Task<void> started = admob.Initialize();
    EXPECT_TRUE(started.IsCompletedSuccessfully());
    EXPECT_EQ(logs.Count(LogLevel::Info, "Task Initialization Complete: Admob Manager"), 1);
    EXPECT_EQ(sdks.gameAnalytics->InitializeCount(), 1);
    Run(5);
    EXPECT_TRUE(sdks.mobileAds->Calls().empty());
}

// Uses no fixture because the network state must be set before the component is created. The fakes
// are declared before the engine, so they are destroyed after it and outlive its components.
TEST(AdmobManagerStartup, WithoutANetworkItIsCompleteFromCreation) {
    FakeSdks sdks;
    Engine engine;
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    auto& admob = GameObject::Create("Admob").AddComponent<AdmobManager>();
    EXPECT_TRUE(admob.Initialize().IsCompletedSuccessfully());
}

TEST_F(AdmobManagerTest, LoadAdsRequestsBothFullScreenAdsWithTheKeywordAndSchedulesTheAppOpenChance) {
    admob.LoadAds();
    const auto inter = sdks.mobileAds->CallsNamed("LoadInterstitialAd");
    const auto rewarded = sdks.mobileAds->CallsNamed("LoadRewardedAd");
    ASSERT_EQ(inter.size(), 1u);
    ASSERT_EQ(rewarded.size(), 1u);
    // The arguments are the unit id followed by the request keyword.
    EXPECT_EQ(inter[0].args, (std::vector<std::string>{"admob-inter-unit", "test-keyword"}));
    EXPECT_EQ(rewarded[0].args, (std::vector<std::string>{"admob-rewarded-unit", "test-keyword"}));
    // The two runs bracket the delay: nothing at 2.9 s, one request by 3.1 s.
    Run(2.9);
    EXPECT_EQ(Requests("LoadAppOpenAd"), 0);
    Run(0.2);
    EXPECT_EQ(Requests("LoadAppOpenAd"), 1) << "3 s after AdMob started, on a later launch";
}

// Asking for readiness has a side effect: each negative answer destroys the ad still held and
// sends a new request. Code that polls it every frame would send a request every frame.
TEST_F(AdmobManagerTest, EveryNegativeReadinessAnswerRequestsAgainAndDestroysTheStaleAd) {
    admob.LoadAds();
    std::shared_ptr<FakeAdmobAd> ad = sdks.mobileAds->FireLoaded(Kind::Interstitial);
    ad->FireClosed(); // destroyed and re-requested; the field keeps the dead ad
    EXPECT_EQ(Requests("LoadInterstitialAd"), 2);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(admob.IsInterstitialReady());
    // One request from LoadAds, one from the close and three from the negative answers make 5.
    // Destroy is counted the same way without LoadAds: 1 + 3 = 4.
    EXPECT_EQ(Requests("LoadInterstitialAd"), 5);
    EXPECT_TRUE(ad->IsDestroyed());
    EXPECT_EQ(ad->Count("Destroy"), 4);
    EXPECT_EQ(ad->ShowCount(), 0);
}

TEST_F(AdmobManagerTest, ALoadedInterstitialIsReadyAndShows) {
    admob.LoadAds();
    auto ad = sdks.mobileAds->FireLoaded(Kind::Interstitial);
    EXPECT_EQ(logs.Count(LogLevel::Info, "Interstitial ad loaded."), 1);
    EXPECT_TRUE(admob.IsInterstitialReady());
    // A positive answer sends no request, so the count stays at the one from LoadAds.
    EXPECT_EQ(Requests("LoadInterstitialAd"), 1);
    admob.ShowInterstitial();
    EXPECT_EQ(ad->ShowCount(), 1);
    // This static flag tells AdsCaller that a full-screen ad is up, so that coming back from it
    // does not ask for an app open ad.
    EXPECT_TRUE(AdsCaller::IsInterstitialAdPresent);
    EXPECT_EQ(FirebaseEvents(), (std::vector<std::string>{"Show_AdmobInterstitial", "ad_inter"}));
    EXPECT_EQ(logs.Count(LogLevel::Info, "Admob Show Interstitial Low"), 1);
}

// The request from LoadAds is still unanswered here. The failed show sends its own event and must
// leave the flag clear, since no ad covers the game.
TEST_F(AdmobManagerTest, ShowingWithNothingLoadedReportsTheFailure) {
    admob.LoadAds();
    admob.ShowInterstitial();
    EXPECT_EQ(logs.Count(LogLevel::Info, "Interstitial Failed"), 1);
    EXPECT_EQ(FirebaseEvents(), std::vector<std::string>{"FailedShow_Interstitial"});
    EXPECT_FALSE(AdsCaller::IsInterstitialAdPresent);
}

// Each kind fails twice, once with an error and once with an empty result, and the two are logged
// with different lines. The second request of each kind is made by the test itself, so a count of
// 2 after 60 seconds proves that no timer retries.
TEST_F(AdmobManagerTest, FailedLoadsAreLoggedAndNotRetriedOnATimer) {
    admob.LoadAds();
    sdks.mobileAds->FireLoadFailed(Kind::Interstitial, {3, "No fill."});
    sdks.mobileAds->FireLoadFailed(Kind::Rewarded, {2, "Network error."});
    admob.RequestRewarded();
    sdks.mobileAds->FireLoadEmpty(Kind::Rewarded);
    admob.CreateInterstitial();
    sdks.mobileAds->FireLoadEmpty(Kind::Interstitial);
    Run(60);
    EXPECT_EQ(Requests("LoadInterstitialAd"), 2);
    EXPECT_EQ(Requests("LoadRewardedAd"), 2);
    for (const char* line : {"Interstitial ad failed to load with error: No fill.", "Interstitial ad failed to load.",
                             "Rewarded ad failed to load with error: Network error.", "Rewarded ad failed to load."})
        EXPECT_EQ(logs.Count(LogLevel::Info, line), 1) << line;
}

TEST_F(AdmobManagerTest, AdCallbacksCloseFailAndPay) {
    admob.LoadAds();
    auto inter = sdks.mobileAds->FireLoaded(Kind::Interstitial);
    auto rewarded = sdks.mobileAds->FireLoaded(Kind::Rewarded);
    // A failed show neither drops the ad's other callbacks nor requests a new one: the payment
    // afterwards is still reported, and the later count of 2 rewarded requests is LoadAds plus the
    // close.
    inter->FireFailedToShow({1, "already shown"});
    inter->FirePaid({20000, "USD", 1});
    rewarded->FireFailedToShow({1, "expired"});
    rewarded->FirePaid({30000, "USD", 1});
    rewarded->FireClosed();
    EXPECT_EQ(logs.Count(LogLevel::Info, "Interstitial ad failed to show with error: already shown"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Info, "Rewarded ad failed to show with error: expired"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Info, "Rewarded ad closed."), 1);
    EXPECT_EQ(Requests("LoadRewardedAd"), 2) << "a closed rewarded ad is requested again";
    EXPECT_FALSE(rewarded->IsDestroyed()) << "the previous rewarded ad is not destroyed";
    // Fired on the game thread, the payments are reported at once without a frame, in the order
    // they were fired.
    const auto revenues = sdks.appMetrica->Revenues();
    ASSERT_EQ(revenues.size(), 2u);
    EXPECT_EQ(revenues[0].adType, AppMetricaAdType::Interstitial);
    EXPECT_EQ(revenues[0].adUnitId, std::optional<std::string>("admob-inter-unit"));
    EXPECT_EQ(revenues[1].adType, AppMetricaAdType::Rewarded);
    EXPECT_EQ(revenues[1].adUnitId, std::optional<std::string>("admob-rewarded-unit"));
    EXPECT_EQ(sdks.adjust->Revenues().size(), 2u);
}

TEST_F(AdmobManagerTest, CallbacksFromAnotherThreadOnlyTouchTheAdaptersOwnState) {
    admob.LoadAds();
    std::shared_ptr<FakeAdmobAd> ad;
    // The load is answered on the worker, yet the ad is ready at once: storing it does not wait
    // for a frame.
    FakeCallLog::FireOnThread([&] { ad = sdks.mobileAds->FireLoaded(Kind::Interstitial); });
    ASSERT_TRUE(ad);
    EXPECT_TRUE(admob.IsInterstitialReady());
    std::thread::id worker;
    FakeCallLog::FireOnThread([&] {
        worker = std::this_thread::get_id();
        ad->FirePaid({5000, "USD", 0});
        ad->FireClosed();
    });
    // Must be checked before IsInterstitialReady is called again, because its negative answer
    // would add a request from the test's own thread and become the last entry.
    EXPECT_EQ(sdks.mobileAds->CallsNamed("LoadInterstitialAd").back().thread, worker) << "re-requested from there";
    EXPECT_TRUE(sdks.adjust->Revenues().empty()) << "revenue is reported from the game thread";
    // The payment was queued by the worker, and this frame delivers it.
    Frame();
    EXPECT_EQ(sdks.adjust->Revenues().size(), 1u);
    EXPECT_TRUE(ad->IsDestroyed());
    EXPECT_FALSE(admob.IsInterstitialReady());
}

// The test's own pointer keeps the ad alive after its manager is destroyed, so its callbacks can
// still fire. They must find out that the manager is gone and do nothing: no request and no log
// line.
TEST_F(AdmobManagerTest, CallbacksAfterTheAdapterIsGoneAreIgnored) {
    admob.LoadAds();
    auto ad = sdks.mobileAds->FireLoaded(Kind::Interstitial);
    Destroy(admob.GetGameObject());
    Frame();
    EXPECT_EQ(AdmobManager::Instance, nullptr);
    // Taken after the manager is destroyed, so that any request added later must come from a
    // callback.
    const int requests = Requests("LoadInterstitialAd");
    FakeCallLog::FireOnThread([&] {
        ad->FireClosed();
        sdks.mobileAds->FireLoaded(Kind::Interstitial);
    });
    EXPECT_EQ(Requests("LoadInterstitialAd"), requests);
    EXPECT_EQ(logs.Count(LogLevel::Info, "Interstitial ad closed."), 0);
}

// There are three stages. Before LoadAds a show logs one line and sends no event; after it,
// without an ad, the failure is logged and sent; with a loaded ad it is shown.
TEST_F(AdmobManagerTest, RewardedShowsOnlyOnceAdmobHasStarted) {
    admob.ShowRewardedAd();
    EXPECT_EQ(logs.Count(LogLevel::Info, "No Video Ad Available"), 1);
    EXPECT_TRUE(FirebaseEvents().empty());

    admob.LoadAds();
    EXPECT_FALSE(admob.IsRewardedAdReady());
    admob.ShowRewardedAd();
    EXPECT_EQ(logs.Count(LogLevel::Info, "Admob ShowRewardedAd:False"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Info, "Rewarded Failed"), 1);
    EXPECT_EQ(FirebaseEvents(), std::vector<std::string>{"FailedShow_RewardedVideo"});

    auto ad = sdks.mobileAds->FireLoaded(Kind::Rewarded);
    EXPECT_TRUE(admob.IsRewardedAdReady());
    admob.ShowRewardedAd();
    EXPECT_EQ(logs.Count(LogLevel::Info, "Admob ShowRewardedAd:True"), 1);
    EXPECT_EQ(ad->ShowCount(), 1);
    EXPECT_TRUE(AdsCaller::IsInterstitialAdPresent);
    EXPECT_EQ(FirebaseEvents().back(), "Show_AdmobRewardedVideo");
    ad->FireEarnedReward({"coins", 1}); // the game grants nothing; it must not fail either
}

TEST_F(AdmobManagerTest, TheTopBannerIsSizedInDensityIndependentPixels) {
    struct Case {
        ScreenMetrics screen;
        float scale;
        int width;
    };
    // The width is pixels divided by the scale, with the fraction cut off. The second screen
    // number is used when it is not zero, otherwise the first: 1000 / 2 = 500, 1080 / 2.625 =
    // 411.4, so 411, and 720 / 1 = 720.
    const Case cases[] = {{{1080, 1000}, 2.0f, 500}, {{1080, 0}, 2.625f, 411}, {{720, 0}, 1.0f, 720}};
    for (const Case& c : cases) {
        sdks.screen = c.screen;
        sdks.mobileAds->deviceScale = c.scale;
        admob.RequestBanner();
        EXPECT_EQ(admob.GetRectangleAdSize(), (AdSize{c.width, 50}));
        const auto& view = sdks.mobileAds->bannerViews.back();
        EXPECT_EQ(view->adUnitId, "admob-banner-unit");
        EXPECT_EQ(view->position, AdPosition::Top);
        EXPECT_EQ(view->lastRequestKeywords, std::vector<std::string>{"test-keyword"});
    }
    EXPECT_EQ(sdks.mobileAds->bannerViews[0]->destroyed, true) << "a new request replaces the old view";
}

// ShowBanner on a view that has not loaded destroys it and creates another, so one request and one
// show leave two views. Once the second has loaded, the same call shows it and creates nothing.
TEST_F(AdmobManagerTest, ShowingAnUnloadedBannerRequestsANewOne) {
    admob.RequestBanner();
    admob.ShowBanner();
    EXPECT_EQ(logs.Count(LogLevel::Info, "Admob ShowBanner:False"), 1);
    ASSERT_EQ(sdks.mobileAds->bannerViews.size(), 2u);
    EXPECT_TRUE(sdks.mobileAds->bannerViews[0]->destroyed);
    auto current = sdks.mobileAds->bannerViews[1];
    current->FireLoaded();
    EXPECT_TRUE(admob.IsBannerReady());
    admob.ShowBanner();
    EXPECT_TRUE(current->shown);
    admob.HideBanner();
    EXPECT_FALSE(current->shown);
    current->FirePaid({1000, "USD", 0});
    EXPECT_EQ(sdks.appMetrica->Revenues().back().adType, AppMetricaAdType::Banner);
    // A load failure also counts for a view that had loaded before: it makes the banner not ready.
    current->FireLoadFailed({3, "no fill"});
    EXPECT_FALSE(admob.IsBannerReady());
    admob.DestroyBanner();
    EXPECT_TRUE(current->destroyed);
}

// The first request creates the view. The second finds it loaded and shows it, so the number of
// views stays at 1. The top banner differs, as each RequestBanner replaces its view.
TEST_F(AdmobManagerTest, ALoadedRectangleBannerIsOnlyShownAgain) {
    admob.RequestRectBanner();
    ASSERT_EQ(sdks.mobileAds->bannerViews.size(), 1u);
    auto rect = sdks.mobileAds->bannerViews[0];
    EXPECT_EQ(rect->size, AdSize::MediumRectangle());
    EXPECT_EQ(rect->position, AdPosition::BottomLeft);
    EXPECT_EQ(rect->adUnitId, "admob-rect-unit");
    rect->FireLoaded();
    admob.RequestRectBanner();
    EXPECT_EQ(sdks.mobileAds->bannerViews.size(), 1u);
    EXPECT_TRUE(rect->shown);
    EXPECT_EQ(logs.Count(LogLevel::Info, "Admob ShowRectBanner:True"), 1);
    rect->FirePaid({1000, "USD", 0});
    // The rectangle is reported as Mrec and not as Banner, although both use the same kind of
    // view.
    EXPECT_EQ(sdks.appMetrica->Revenues().back().adType, AppMetricaAdType::Mrec);
    admob.DestroyRectBanner();
    EXPECT_FALSE(admob.IsRectBannerReady());
    EXPECT_TRUE(rect->destroyed);
}

} // namespace
} // namespace wf::test
