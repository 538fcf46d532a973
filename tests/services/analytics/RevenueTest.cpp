/*
 * Feeds ad impressions into the revenue reporting entry points and compares what the fake
 * Firebase, Adjust and AppMetrica SDKs recorded with exact expected lists. An impression enters
 * through AnalyticsManager, or in one test straight through AppmetricaAnalytics, and comes out as
 * one record per SDK. Firebase records appear for these reports once it is initialised, so tests
 * that look at them call SetUpFirebase first. The fakes keep their records for the whole test, so
 * tests with several reports rely on call order.
 */
#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "game/core/PrefsData.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/FirebaseManager.h"
#include "services/monetisation/AdsManager.h"
#include "tests/services/support/ServiceTest.h"

namespace wf::test {
namespace {

using Format = AppmetricaAnalytics::AdFormat;

class RevenueTest : public ServiceTest {
protected:
    AnalyticsManager& manager = Make<AnalyticsManager>("Analytics");

    // The dependency answer has to be in place before Initialize, which asks for it. The calls are
    // cleared at the end so that event indexes in the tests count from the first revenue report. A
    // failed ASSERT here leaves this helper only, and the calling test carries on.
    void SetUpFirebase() {
        sdks.firebase->dependencyAnswer = DependencyStatus::Available;
        auto& firebase = Make<FirebaseManager>("Firebase");
        (void)firebase.Initialize();
        ASSERT_TRUE(FirebaseManager::IsFirebaseInitialized());
        sdks.firebase->ClearCalls();
    }
    std::vector<std::string> FirebaseRevenueEvents() const {
        std::vector<std::string> out;
        for (const auto& e : sdks.firebase->Events()) out.push_back(e.name);
        return out;
    }
    // The unit inside the impression differs from the one tests pass to RevReport_Max, so an
    // expectation shows which of the two was reported.
    static MaxAdInfo Impression(std::string format, std::string network, double revenue = 0.0125) {
        return {"impression-unit", std::move(format), std::move(network), "", revenue};
    }
};

TEST_F(RevenueTest, MaxBannerFromAdMobSkipsTheSecondGoogleImpression) {
    SetUpFirebase();
    manager.RevReport_Max("configured-banner-unit", Impression("BANNER", "AdMob"));

    // The order matters: ad_banner is sent first, so the event with the parameters is at index 1.
    // There is no ad_impression because the network is AdMob.
    EXPECT_EQ(FirebaseRevenueEvents(), (std::vector<std::string>{"ad_banner", "paid_ad_impression"}));
    const std::vector<AnalyticsParameter> six{
        {"ad_platform", std::string("AppLovin")}, {"ad_source", std::string("AdMob")},
        {"ad_unit_name", std::string("impression-unit")}, {"ad_format", std::string("BANNER")},
        {"value", 0.0125}, {"currency", std::string("USD")},
    };
    EXPECT_EQ(sdks.firebase->Events()[1].parameters, six);

    // The last field joins format and unit with an underscore: BANNER and impression-unit give
    // BANNER_impression-unit.
    AdjustAdRevenue adjust{"applovin_max_sdk", 0.0125, "USD", std::string("AdMob"), std::string("BANNER_impression-unit")};
    EXPECT_EQ(sdks.adjust->Revenues(), std::vector<AdjustAdRevenue>{adjust});

    AppMetricaAdRevenue metrica{0.0125, "USD", AppMetricaAdType::Banner, std::string("AdMob"),
                                std::string("impression-unit"), std::nullopt};
    EXPECT_EQ(sdks.appMetrica->Revenues(), std::vector<AppMetricaAdRevenue>{metrica});
}

TEST_F(RevenueTest, MaxImpressionsOfOtherNetworksAlsoReportAdImpression) {
    SetUpFirebase();
    // Each of these three network names counts as Google and yields a single event. AppLovin
    // yields two, so four reports give 3 + 2 = 5 events.
    for (const char* google : {"AdMob", "Google Ad Manager Native", "Google AdMob"}) {
        manager.RevReport_Max("unit", Impression("INTER", google));
    }
    manager.RevReport_Max("unit", Impression("INTER", "AppLovin"));
    EXPECT_EQ(FirebaseRevenueEvents(), (std::vector<std::string>{"paid_ad_impression", "paid_ad_impression",
                                                                 "paid_ad_impression", "paid_ad_impression",
                                                                 "ad_impression"}));
    // Indexes 3 and 4 both come from the AppLovin report, which sends the same parameters under
    // two event names.
    EXPECT_EQ(sdks.firebase->Events()[3].parameters, sdks.firebase->Events()[4].parameters);
}

TEST_F(RevenueTest, MaxFormatTextChoosesTheAppMetricaAdType) {
    // MREC and NATIVE are reported as Interstitial on this path, while the AdMob path below has
    // types of its own for them. A change to one mapping does not carry over to the other.
    const std::pair<const char*, AppMetricaAdType> cases[] = {
        {"BANNER", AppMetricaAdType::Banner},         {"INTER", AppMetricaAdType::Interstitial},
        {"REWARDED", AppMetricaAdType::Rewarded},     {"APPOPEN", AppMetricaAdType::Other},
        {"MREC", AppMetricaAdType::Interstitial},     {"NATIVE", AppMetricaAdType::Interstitial},
    };
    for (const auto& [text, type] : cases) {
        SCOPED_TRACE(text);
        manager.RevReport_Max("unit", Impression(text, "AppLovin"));
        ASSERT_FALSE(sdks.appMetrica->Revenues().empty());
        // Records pile up over the loop, so the newest one belongs to the current case.
        EXPECT_EQ(sdks.appMetrica->Revenues().back().adType, type);
        EXPECT_EQ(sdks.appMetrica->Revenues().back().adPlacementName, std::nullopt);
    }
}

// SetUpFirebase is left out on purpose: both entry points must still reach the other two SDKs, one
// record each per report, and drop the Firebase part without failing.
TEST_F(RevenueTest, BeforeFirebaseIsSetUpRevenueGoesOnlyToAdjustAndAppMetrica) {
    ASSERT_FALSE(FirebaseManager::IsFirebaseInitialized());
    manager.RevReport_Max("unit", Impression("BANNER", "AppLovin"));
    manager.RevReport_Admob({25000, "EUR", 0}, Format::Banner, "admob-unit");
    EXPECT_TRUE(sdks.firebase->Events().empty());
    EXPECT_EQ(sdks.adjust->Revenues().size(), 2u);
    EXPECT_EQ(sdks.appMetrica->Revenues().size(), 2u);
}

TEST_F(RevenueTest, AdmobRevenueIsMicrosInDollars) {
    SetUpFirebase();
    manager.RevReport_Admob({12345, "EUR", 0}, Format::Interstitial, "admob-inter-unit");

    // AdMob's own currency is not passed on.
    AdjustAdRevenue adjust{"admob_sdk", static_cast<double>(12345 / 1000000.0f), "USD", std::nullopt, std::nullopt};
    EXPECT_EQ(sdks.adjust->Revenues(), std::vector<AdjustAdRevenue>{adjust});
    AppMetricaAdRevenue metrica{static_cast<double>(12345 / 1000000.0f), "USD", AppMetricaAdType::Interstitial,
                                std::string("Admob_Native"), std::string("admob-inter-unit"), std::nullopt};
    EXPECT_EQ(sdks.appMetrica->Revenues(), std::vector<AppMetricaAdRevenue>{metrica});
    // An ASSERT, since the next line indexes the list. Unlike the MAX path, this event carries no
    // parameters and no ad_impression follows.
    ASSERT_EQ(FirebaseRevenueEvents(), std::vector<std::string>{"paid_ad_impression"});
    EXPECT_TRUE(sdks.firebase->Events()[0].parameters.empty());
    EXPECT_EQ(logs.Count(LogLevel::Info, "Rev reporting for admob"), 1);
}

TEST_F(RevenueTest, AdmobFormatsMapToAppMetricaTypesAndBannersAddAdBanner) {
    SetUpFirebase();
    const std::pair<Format, AppMetricaAdType> cases[] = {
        {Format::Banner, AppMetricaAdType::Banner},     {Format::MREC, AppMetricaAdType::Mrec},
        {Format::Interstitial, AppMetricaAdType::Interstitial}, {Format::Rewarded, AppMetricaAdType::Rewarded},
        {Format::AppOpen, AppMetricaAdType::Other},     {Format::NativeAd, AppMetricaAdType::Native},
    };
    // The reports go out in table order, which lets the loop below match record i with case i.
    for (const auto& [format, type] : cases) manager.RevReport_Admob({1000, "USD", 0}, format, "u");
    ASSERT_EQ(sdks.appMetrica->Revenues().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(sdks.appMetrica->Revenues()[i].adType, cases[i].second);
    // Six reports give seven events: only Banner adds ad_banner, and MREC does not. Here ad_banner
    // comes after paid_ad_impression, the reverse of the MAX path.
    EXPECT_EQ(FirebaseRevenueEvents(),
              (std::vector<std::string>{"paid_ad_impression", "ad_banner", "paid_ad_impression", "paid_ad_impression",
                                        "paid_ad_impression", "paid_ad_impression", "paid_ad_impression"}));
}

// Calls the AppMetrica reporter directly because the manager's entry points take no placement.
// Names are lowercased on the way, so LevelEnd arrives as levelend, and a banner's name is
// dropped.
TEST_F(RevenueTest, PlacementNamesAreKeptOnlyForInterstitialsAndRewardedAds) {
    AppmetricaAnalytics::ReportRevenue_Applovin(Impression("INTER", "AppLovin"), Format::Interstitial, "LevelEnd");
    AppmetricaAnalytics::ReportRevenue_Admob({1, "USD", 0}, Format::Rewarded, "u", "PauseMenu");
    AppmetricaAnalytics::ReportRevenue_Admob({1, "USD", 0}, Format::Banner, "u", "Bottom");
    const auto revenues = sdks.appMetrica->Revenues();
    ASSERT_EQ(revenues.size(), 3u);
    EXPECT_EQ(revenues[0].adPlacementName, std::optional<std::string>("levelend"));
    EXPECT_EQ(revenues[1].adPlacementName, std::optional<std::string>("pausemenu"));
    EXPECT_EQ(revenues[2].adPlacementName, std::nullopt);
}

// The unit id passed in is compared with the ids held by AdsManager, so that component has to
// exist before the reports. An id that matches neither of the two used here is logged as unknown.
TEST_F(RevenueTest, TheMaxLogLineNamesTheAdUnitByWhatItIsFor) {
    auto& ads = Make<AdsManager>("Ads");
    manager.RevReport_Max(ads.interstitialAdUnitId, Impression("INTER", "AppLovin"));
    manager.RevReport_Max(ads.bannerAdUnitId, Impression("BANNER", "AppLovin"));
    manager.RevReport_Max("some-other-unit", Impression("INTER", "AppLovin"));
    EXPECT_EQ(logs.Count(LogLevel::Info, "Reporting Max: interstitial"), 1) << logs.All();
    EXPECT_EQ(logs.Count(LogLevel::Info, "Reporting Max: banner"), 1) << logs.All();
    EXPECT_EQ(logs.Count(LogLevel::Info, "Reporting Max: unknown ad unit"), 1) << logs.All();
    // The log may name the purpose of a unit but not its id, whether that comes from the settings
    // or from the impression itself.
    for (const std::string& id : TestSettings().Secrets()) EXPECT_FALSE(logs.Contains(id)) << id;
    EXPECT_FALSE(logs.Contains("impression-unit"));
}

TEST_F(RevenueTest, LevelBasedImpressionNamesTheStoredLevelNumber) {
    // The stored number becomes part of the event name: 14 gives Level14Rev. The given parameters
    // are passed on unchanged.
    PrefsData::GetLevelCount.Set(14);
    manager.LevelBasedAdImpressionEvent({{"value", 0.5}});
    ASSERT_EQ(sdks.firebase->Events().size(), 1u);
    EXPECT_EQ(sdks.firebase->Events()[0].name, "Level14Rev");
    EXPECT_EQ(sdks.firebase->Events()[0].parameters, (std::vector<AnalyticsParameter>{{"value", 0.5}}));
}

} // namespace
} // namespace wf::test
