/*
 * Checks when an app-open ad is requested, shown, replaced or dropped. ShowAppOpenAd is the single
 * entry point, and its outcome depends on state: the first call after installing only sets a
 * stored flag, a call without a usable ad requests one, and a call with a fresh ad shows it. Tests
 * move through these states with the fake ad SDK and its clock. Events fired from another thread
 * must take effect on the game thread, during the next frame.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "game/core/PrefsData.h"
#include "game/core/PrefsHandler.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/monetisation/AdsCaller.h"
#include "services/monetisation/AdsManager.h"
#include "services/monetisation/AppOpenAdCaller.h"
#include "tests/services/support/ServiceTest.h"

namespace wf::test {
namespace {

using namespace std::chrono_literals;
using Kind = FakeAdmobAd::Kind;

class AppOpenAdCallerTest : public ServiceTest {
protected:
    AnalyticsManager& analytics = Make<AnalyticsManager>("Analytics");
    AdsManager& ads = Make<AdsManager>("Ads");
    AdsCaller& caller = Make<AdsCaller>("Ads Caller");
    AppOpenAdCaller& appOpen = Make<AppOpenAdCaller>("AppOpen");

    // A later launch with a loaded app-open ad, `age` old.
    std::shared_ptr<FakeAdmobAd> LoadedAd(std::chrono::system_clock::duration age = 0s) {
        // With the flag still at 0, the call below would only set it and request nothing.
        PrefsData::IsFirstLaunch.Set(1);
        // Requests an ad only if none is loaded, so a test that calls this helper repeatedly must
        // first get rid of the previous ad.
        appOpen.ShowAppOpenAd();
        auto ad = sdks.mobileAds->FireLoaded(Kind::AppOpen);
        // The clock moves after the load, so the ad itself ages by this amount.
        sdks.Advance(age);
        return ad;
    }
    bool MaxBannerShown() const {
        // Looks the banner up without assuming it exists: one that MAX has not heard of counts as
        // hidden.
        auto it = sdks.max->banners.find("max-banner-unit");
        return it != sdks.max->banners.end() && it->second.shown;
    }
};

TEST_F(AppOpenAdCallerTest, TheFirstChanceAfterInstallingOnlyMarksTheFirstLaunch) {
    ASSERT_EQ(PrefsData::IsFirstLaunch.Get(), 0);
    appOpen.ShowAppOpenAd();
    EXPECT_EQ(PrefsData::IsFirstLaunch.Get(), 1);
    EXPECT_TRUE(sdks.mobileAds->Calls().empty()) << "nothing shown, nothing even requested";
    // The first call left the flag at 1, so this one goes on to request an ad.
    appOpen.ShowAppOpenAd();
    EXPECT_EQ(sdks.mobileAds->Count("LoadAppOpenAd"), 1);
}

TEST_F(AppOpenAdCallerTest, ALaterChanceRequestsWithTheDesignersOrientation) {
    PrefsData::IsFirstLaunch.Set(1);
    appOpen.ShowAppOpenAd();
    const auto loads = sdks.mobileAds->CallsNamed("LoadAppOpenAd");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].args, (std::vector<std::string>{"admob-appopen-unit", "3", "test-keyword"}));
}

TEST_F(AppOpenAdCallerTest, ALoadedAdShowsAtTheNextChanceAndHidesTheBannerWhileItShows) {
    caller.ShowBanner();
    ASSERT_TRUE(MaxBannerShown());
    auto ad = LoadedAd();
    EXPECT_TRUE(appOpen.IsAppOpenAdAvailable());
    appOpen.ShowAppOpenAd();
    EXPECT_EQ(ad->ShowCount(), 1);
    EXPECT_FALSE(MaxBannerShown());
    // Hiding for the ad is temporary. The flag records that a banner is wanted, and it is shown
    // again on close.
    EXPECT_TRUE(PrefsHandler::IsBannerShowing) << "the flag stays set";
    ad->FireClosed();
    EXPECT_TRUE(MaxBannerShown());
}

TEST_F(AppOpenAdCallerTest, AnAdOlderThanSixHoursIsReplacedNotShown) {
    // The limit itself is excluded: at 6 h minus 1 s the ad still shows, at exactly 6 h it is
    // replaced.
    const std::pair<std::chrono::system_clock::duration, bool> cases[] = {
        {5h + 59min, true}, {6h - 1s, true}, {6h, false}, {6h + 1min, false}};
    for (const auto& [age, shown] : cases) {
        SCOPED_TRACE(std::chrono::duration_cast<std::chrono::seconds>(age).count());
        auto ad = LoadedAd(age);
        // Taken after LoadedAd, whose own request must not count as the replacement.
        const int loads = sdks.mobileAds->Count("LoadAppOpenAd");
        appOpen.ShowAppOpenAd();
        EXPECT_EQ(ad->ShowCount(), shown ? 1 : 0);
        // An expired ad leads to a new request within the same call, so the chance is used for
        // loading instead of showing.
        EXPECT_EQ(sdks.mobileAds->Count("LoadAppOpenAd"), loads + (shown ? 0 : 1));
        EXPECT_EQ(ad->IsDestroyed(), !shown);
        // Leave no request pending for the next case.
        if (!shown) sdks.mobileAds->FireLoadFailed(Kind::AppOpen, {3, "no fill"});
        else appOpen.DestroyAppOpenAd();
    }
}

TEST_F(AppOpenAdCallerTest, AnUnshowableAdIsReplaced) {
    auto ad = LoadedAd();
    // The ad is fresh but the SDK says it can't be shown. The second load counted below is the
    // replacement; the first came from LoadedAd.
    ad->canShow = false;
    appOpen.ShowAppOpenAd();
    EXPECT_EQ(ad->ShowCount(), 0);
    EXPECT_EQ(sdks.mobileAds->Count("LoadAppOpenAd"), 2);
}

TEST_F(AppOpenAdCallerTest, AFailedLoadDoesNothingUntilTheNextChance) {
    PrefsData::IsFirstLaunch.Set(1);
    appOpen.ShowAppOpenAd();
    // Cleared here so that the empty log below speaks for the failure and the time after it.
    logs.Clear();
    sdks.mobileAds->FireLoadFailed(Kind::AppOpen, {3, "no fill"});
    // Unlike the MAX loads, which retry on a timer, a failed app-open load stays unrepeated until
    // ShowAppOpenAd is called again.
    Run(30);
    EXPECT_EQ(sdks.mobileAds->Count("LoadAppOpenAd"), 1);
    EXPECT_TRUE(logs.Lines().empty()) << logs.All();
    EXPECT_FALSE(appOpen.IsAppOpenAdAvailable());
}

TEST_F(AppOpenAdCallerTest, InitAppOpenGivesTheFirstChanceThreeSecondsOfGameTimeLater) {
    appOpen.InitAppOpen();
    // The first-launch flag serves as the probe: it is still 0 after 2.95 s and 1 after 3.05 s,
    // which brackets the 3 s delay without needing an ad.
    Run(2.95);
    EXPECT_EQ(PrefsData::IsFirstLaunch.Get(), 0);
    Run(0.1);
    EXPECT_EQ(PrefsData::IsFirstLaunch.Get(), 1);
}

TEST_F(AppOpenAdCallerTest, AClosedAdOnAnotherThreadShowsTheBannerOnTheGameThread) {
    auto ad = LoadedAd();
    appOpen.ShowAppOpenAd();
    ASSERT_FALSE(MaxBannerShown());
    FakeCallLog::FireOnThread([&] { ad->FireClosed(); });
    EXPECT_FALSE(MaxBannerShown()) << "not from the SDK's thread";
    // The close event was only noted on the other thread; this frame carries out the work.
    Frame();
    EXPECT_TRUE(MaxBannerShown());
    EXPECT_EQ(sdks.max->CallsNamed("ShowBanner").back().thread, std::this_thread::get_id());
}

TEST_F(AppOpenAdCallerTest, PaidImpressionsAreReportedAsAppOpen) {
    auto ad = LoadedAd();
    // AdMob gives values in millionths of the currency, so 8000 is reported as 0.008.
    FakeCallLog::FireOnThread([&] { ad->FirePaid({8000, "USD", 0}); });
    EXPECT_TRUE(sdks.appMetrica->Revenues().empty()) << "not from the SDK's thread";
    Frame();
    EXPECT_EQ(sdks.appMetrica->CallsNamed("ReportAdRevenue").at(0).thread, std::this_thread::get_id());
    const auto revenues = sdks.appMetrica->Revenues();
    ASSERT_EQ(revenues.size(), 1u);
    EXPECT_EQ(revenues[0].adType, AppMetricaAdType::Other);
    EXPECT_EQ(revenues[0].adUnitId, std::optional<std::string>("admob-appopen-unit"));
    EXPECT_FLOAT_EQ(static_cast<float>(sdks.adjust->Revenues().at(0).revenue), 0.008f);
}

} // namespace
} // namespace wf::test
