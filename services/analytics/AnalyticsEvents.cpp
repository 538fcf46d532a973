/*
 * Builds the names and parameters of progression and revenue events and fans each one out to the
 * services. All methods are static and keep no state. Revenue goes to Adjust if asked, then to
 * AppMetrica, and last to Firebase, which is skipped until its set-up flag is on. The AdMob report
 * does the same work inside a task for the game thread, so it may finish after the call returns.
 */
#include "services/analytics/AnalyticsEvents.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "game/core/PrefsData.h"
#include "services/analytics/FirebaseManager.h"
#include "services/sdk/ServiceSdks.h"

namespace wf {
namespace {

// Networks whose impressions Google's own integration already reports as
// "ad_impression"; reporting them again would count them twice.
bool IsGoogleNetwork(const std::string& network) {
    // Exact, case-sensitive comparison: a network name spelt differently counts as not Google's
    // and gets its own "ad_impression".
    return network == "AdMob" || network == "Google Ad Manager Native" || network == "Google AdMob";
}

} // namespace

const char* ToString(AdPlacements placement) {
    // These texts end up in event names, so changing one starts a new event in the services. With
    // no default case, compilers can warn when an enumerator is added but not handled.
    switch (placement) {
    case AdPlacements::LevelComplete: return "LevelComplete";
    case AdPlacements::LevelFail: return "LevelFail";
    case AdPlacements::NextLevel: return "NextLevel";
    case AdPlacements::LevelRestart: return "LevelRestart";
    case AdPlacements::PauseGame: return "PauseGame";
    case AdPlacements::LevelSelection: return "LevelSelection";
    }
    // Reached only by a number outside the enumerators, such as one cast from an integer.
    return "LevelComplete";
}

void AnalyticsEvents::SendProgression(GAProgressionStatus status, const std::string& name,
                                      const std::vector<std::string>& gameData) {
    ServiceSdks::GameAnalytics().NewProgressionEvent(status, name);
    // Status and name are joined without a separator.
    ServiceSdks::Firebase().LogEvent(wf::ToString(status) + name, {});
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::GameData, gameData);
}

void AnalyticsEvents::SendMultipleModesProgression(GAProgressionStatus status, int modeNo, int levelNo, bool showLogs) {
    // Mode 2, level 5 is named "Mode2Level5", while AppMetrica gets the separate elements
    // "Mode_2", "Level_5" and the status.
    const std::string name = "Mode" + std::to_string(modeNo) + "Level" + std::to_string(levelNo);
    if (showLogs) Log::Info("Sending Progression Event: " + name);
    SendProgression(status, name, {"Mode_" + std::to_string(modeNo), "Level_" + std::to_string(levelNo), wf::ToString(status)});
}

AppmetricaAnalytics::AdFormat AnalyticsEvents::FormatOfMaxText(const std::string& text) {
    if (text == "BANNER") return AppmetricaAnalytics::AdFormat::Banner;
    if (text == "INTER") return AppmetricaAnalytics::AdFormat::Interstitial;
    if (text == "REWARDED") return AppmetricaAnalytics::AdFormat::Rewarded;
    if (text == "APPOPEN") return AppmetricaAnalytics::AdFormat::AppOpen;
    return AppmetricaAnalytics::AdFormat::Interstitial;
}

void AnalyticsEvents::ReportMaxRevenue(const MaxAdInfo& info, bool toAdjust) {
    if (toAdjust) {
        AdjustAdRevenue adjust;
        adjust.source = "applovin_max_sdk";
        adjust.revenue = info.revenue;
        adjust.currency = "USD";
        adjust.adRevenueNetwork = info.networkName;
        // Format and unit id in one text: a "BANNER" with unit "abc" becomes "BANNER_abc".
        adjust.adRevenueUnit = info.adFormat + "_" + info.adUnitIdentifier;
        ServiceSdks::Adjust().TrackAdRevenue(adjust);
    }

    AppmetricaAnalytics::ReportRevenue_Applovin(info, FormatOfMaxText(info.adFormat), std::nullopt);

    // Placed after the Adjust and AppMetrica reports, so those go out even while Firebase is not
    // ready; the Firebase part is dropped, not queued.
    if (!FirebaseManager::IsFirebaseInitialized()) return;
    IFirebase& firebase = ServiceSdks::Firebase();
    if (info.adFormat == "BANNER") firebase.LogEvent("ad_banner", {});
    const std::vector<AnalyticsParameter> parameters{
        {"ad_platform", std::string("AppLovin")},
        {"ad_source", info.networkName},
        {"ad_unit_name", info.adUnitIdentifier},
        {"ad_format", info.adFormat},
        {"value", info.revenue},
        {"currency", std::string("USD")},
    };
    firebase.LogEvent("paid_ad_impression", parameters);
    // Google's networks still get "paid_ad_impression" above; only this second event is held back
    // for them.
    if (!IsGoogleNetwork(info.networkName)) firebase.LogEvent("ad_impression", parameters);
}

void AnalyticsEvents::ReportAdmobRevenue(const AdValue& adValue, AppmetricaAnalytics::AdFormat adFormat,
                                         const std::string& adUnitId, bool toAdjust) {
    // AdMob pays from its own threads; the SDK set, Firebase's set-up flag and
    // the services' order of events belong to the game thread.
    MainThread::RunOrPost([adValue, adFormat, adUnitId, toAdjust] {
        // Works on copies captured by value, because the caller's references may be gone by the
        // time a posted task runs.
        if (toAdjust) {
            AdjustAdRevenue adjust;
            adjust.source = "admob_sdk";
            // The amount arrives in millionths of a currency unit: 2500 becomes 0.0025.
            adjust.revenue = static_cast<float>(adValue.valueMicros) / 1000000.0f;
            adjust.currency = "USD";
            ServiceSdks::Adjust().TrackAdRevenue(adjust);
        }

        AppmetricaAnalytics::ReportRevenue_Admob(adValue, adFormat, adUnitId, std::nullopt);

        // Read when the task runs, not when AdMob called, so a set-up completed in between counts.
        if (!FirebaseManager::IsFirebaseInitialized()) return;
        IFirebase& firebase = ServiceSdks::Firebase();
        firebase.LogEvent("paid_ad_impression", {});
        if (adFormat == AppmetricaAnalytics::AdFormat::Banner) firebase.LogEvent("ad_banner", {});
    });
}

void AnalyticsEvents::LevelBasedAdImpression(const std::vector<AnalyticsParameter>& parameters) {
    // The saved level count is read at the moment of sending: at 12 the event is "Level12Rev".
    ServiceSdks::Firebase().LogEvent("Level" + std::to_string(PrefsData::GetLevelCount.Get()) + "Rev", parameters);
}

} // namespace wf
