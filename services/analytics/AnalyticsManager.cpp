#include "services/analytics/AnalyticsManager.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/core/PrefsData.h"
#include "services/analytics/FirebaseManager.h"
#include "services/monetisation/AdsManager.h"
#include "services/sdk/ServiceSdks.h"

namespace wf {

WF_COMPONENT(AnalyticsManager) {
    t.Field("showLogs", &AnalyticsManager::showLogs);
    t.Method("SendShowingInterApplovinEvent", static_cast<void (AnalyticsManager::*)()>(&AnalyticsManager::SendShowingInterApplovinEvent));
    t.Method("SendShowingRewardedApplovinEvent", static_cast<void (AnalyticsManager::*)()>(&AnalyticsManager::SendShowingRewardedApplovinEvent));
    t.Method("SendShowingInterAdmobEvent", static_cast<void (AnalyticsManager::*)()>(&AnalyticsManager::SendShowingInterAdmobEvent));
    t.Method("SendShowingRewardedAdmobEvent", static_cast<void (AnalyticsManager::*)()>(&AnalyticsManager::SendShowingRewardedAdmobEvent));
    t.Method("SendRewardReceivedEvent", &AnalyticsManager::SendRewardReceivedEvent);
}

namespace {

// Networks whose impressions Google's own integration already reports as
// "ad_impression"; reporting them again would count them twice.
bool IsGoogleNetwork(const std::string& network) {
    return network == "AdMob" || network == "Google Ad Manager Native" || network == "Google AdMob";
}

AppmetricaAnalytics::AdFormat FormatOfMaxText(const std::string& text) {
    if (text == "BANNER") return AppmetricaAnalytics::AdFormat::Banner;
    if (text == "INTER") return AppmetricaAnalytics::AdFormat::Interstitial;
    if (text == "REWARDED") return AppmetricaAnalytics::AdFormat::Rewarded;
    if (text == "APPOPEN") return AppmetricaAnalytics::AdFormat::AppOpen;
    return AppmetricaAnalytics::AdFormat::Interstitial;
}

} // namespace

const char* AnalyticsManager::ToString(AdPlacements placement) {
    switch (placement) {
    case AdPlacements::LevelComplete: return "LevelComplete";
    case AdPlacements::LevelFail: return "LevelFail";
    case AdPlacements::NextLevel: return "NextLevel";
    case AdPlacements::LevelRestart: return "LevelRestart";
    case AdPlacements::PauseGame: return "PauseGame";
    case AdPlacements::LevelSelection: return "LevelSelection";
    }
    return "LevelComplete";
}

void AnalyticsManager::OnCreated() {
    BaseThirdPartyManager::OnCreated();
    Instance = this;
}

void AnalyticsManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

Task<void> AnalyticsManager::Initialize() {
    ServiceSdks::GameAnalytics().Initialize();
    OnInitializationComplete("Analytics Manager");
    DontDestroyOnLoad(GetGameObject());
    Application::SetSleepTimeout(SleepTimeout::NeverSleep);
    // From here on every line of the game, warnings and errors included, is
    // written only when the designer asked for logs.
    Log::SetEnabled(showLogs);
    co_await AwaitCompletion();
}

void AnalyticsManager::ShowLogs(const std::string& str) const {
    if (showLogs) Log::Info(str);
}

void AnalyticsManager::ProgressionEventSingleMode(GAProgressionStatus status, int levelNo) {
    const std::string name = "Level" + std::to_string(levelNo);
    const std::string statusName = wf::ToString(status);
    ShowLogs("Sending Progression Event: " + name + " : " + statusName);
    ServiceSdks::GameAnalytics().NewProgressionEvent(status, name);
    ServiceSdks::Firebase().LogEvent(statusName + name, {});
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::GameData, {"Level_" + std::to_string(levelNo), statusName});
}

void AnalyticsManager::ProgressionEventMultipleModes(GAProgressionStatus status, int modeNo, int levelNo) {
    const std::string name = "Mode" + std::to_string(modeNo) + "Level" + std::to_string(levelNo);
    const std::string statusName = wf::ToString(status);
    ShowLogs("Sending Progression Event: " + name);
    ServiceSdks::GameAnalytics().NewProgressionEvent(status, name);
    ServiceSdks::Firebase().LogEvent(statusName + name, {});
    AppmetricaAnalytics::ReportCustomEvent(
        AnalyticsType::GameData, {"Mode_" + std::to_string(modeNo), "Level_" + std::to_string(levelNo), statusName});
}

void AnalyticsManager::Send(const AdEvent& e) {
    ShowLogs(e.logPrefix + e.name);
    ServiceSdks::GameAnalytics().NewAdEvent(e.action, e.type, e.sdkName, e.placement);
    ServiceSdks::Firebase().LogEvent(e.name, {});
    if (e.interstitialShow) ServiceSdks::Firebase().LogEvent("ad_inter", {});
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::AdsData, {e.name});
}

void AnalyticsManager::SendShowingInterApplovinEvent() {
    Send({"SendShowingInterApplovinEvent: ", "Show_AppLovinInterstitial", GAAdAction::Show, GAAdType::Interstitial,
          "AppLovin", "AppLovinInterstitial", true});
}
void AnalyticsManager::SendShowingRewardedApplovinEvent() {
    Send({"SendShowingRewardedApplovinEvent: ", "Show_AppLovinRewardedVideo", GAAdAction::Show, GAAdType::RewardedVideo,
          "AppLovin", "AppLovinRewardedVideo", false});
}
void AnalyticsManager::SendShowingInterAdmobEvent() {
    Send({"SendShowingInterAdmobEvent: ", "Show_AdmobInterstitial", GAAdAction::Show, GAAdType::Interstitial, "Admob",
          "AdmobInterstitial", true});
}
void AnalyticsManager::SendShowingRewardedAdmobEvent() {
    Send({"SendShowingRewardedAdmobEvent: ", "Show_AdmobRewardedVideo", GAAdAction::Show, GAAdType::RewardedVideo,
          "Admob", "AdmobRewardedVideo", false});
}
void AnalyticsManager::SendShowingInterApplovinEvent(AdPlacements p) {
    Send({"SendShowingInterApplovinEvent: ", std::string("Show_AppLovinInterstitial_") + ToString(p), GAAdAction::Show,
          GAAdType::Interstitial, "AppLovin", ToString(p), true});
}
void AnalyticsManager::SendShowingRewardedApplovinEvent(AdPlacements p) {
    Send({"SendShowingRewardedApplovinEvent: ", std::string("Show_AppLovinRewardedVideo_") + ToString(p),
          GAAdAction::Show, GAAdType::RewardedVideo, "AppLovin", ToString(p), false});
}
void AnalyticsManager::SendShowingInterAdmobEvent(AdPlacements p) {
    Send({"SendShowingInterAdmobEvent: ", std::string("Show_AdmobInterstitial_") + ToString(p), GAAdAction::Show,
          GAAdType::Interstitial, "Admob", ToString(p), true});
}
void AnalyticsManager::SendShowingRewardedAdmobEvent(AdPlacements p) {
    Send({"SendShowingRewardedAdmobEvent: ", std::string("Show_AdmobRewardedVideo_") + ToString(p), GAAdAction::Show,
          GAAdType::RewardedVideo, "Admob", ToString(p), false});
}
void AnalyticsManager::SendFailedInterEvent() {
    Send({"SendFailedInterEvent: ", "FailedShow_Interstitial", GAAdAction::FailedShow, GAAdType::Interstitial,
          "AppLovinAdmob", "Interstitial", false});
}
void AnalyticsManager::SendFailedRewardedEvent() {
    Send({"SendFailedRewardedEvent: ", "FailedShow_RewardedVideo", GAAdAction::FailedShow, GAAdType::RewardedVideo,
          "AppLovinAdmob", "RewardedVideo", false});
}
void AnalyticsManager::SendRewardReceivedEvent(const std::string& rewardName) {
    Send({"SendRewardReceivedEvent: ", "RewardReceived_" + rewardName, GAAdAction::RewardReceived,
          GAAdType::RewardedVideo, "AppLovinAdmob", rewardName, false});
}

void AnalyticsManager::RevReport_Max(const std::string& adUnitId, const MaxAdInfo& info) {
    // The configured id names the report; ids stay out of logs, so the line
    // says what the ad unit is for.
    ShowLogs("Reporting Max: " + AdsManager::NameOfAdUnit(adUnitId));

    AdjustAdRevenue adjust;
    adjust.source = "applovin_max_sdk";
    adjust.revenue = info.revenue;
    adjust.currency = "USD";
    adjust.adRevenueNetwork = info.networkName;
    adjust.adRevenueUnit = info.adFormat + "_" + info.adUnitIdentifier;
    ServiceSdks::Adjust().TrackAdRevenue(adjust);

    AppmetricaAnalytics::ReportRevenue_Applovin(info, FormatOfMaxText(info.adFormat), std::nullopt);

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
    if (!IsGoogleNetwork(info.networkName)) firebase.LogEvent("ad_impression", parameters);
}

void AnalyticsManager::RevReport_Admob(const AdValue& adValue, AppmetricaAnalytics::AdFormat adFormat,
                                       const std::string& adUnitId) {
    ShowLogs("Rev reporting for admob");

    AdjustAdRevenue adjust;
    adjust.source = "admob_sdk";
    adjust.revenue = static_cast<float>(adValue.valueMicros) / 1000000.0f;
    adjust.currency = "USD";
    ServiceSdks::Adjust().TrackAdRevenue(adjust);

    AppmetricaAnalytics::ReportRevenue_Admob(adValue, adFormat, adUnitId, std::nullopt);

    if (!FirebaseManager::IsFirebaseInitialized()) return;
    IFirebase& firebase = ServiceSdks::Firebase();
    firebase.LogEvent("paid_ad_impression", {});
    if (adFormat == AppmetricaAnalytics::AdFormat::Banner) firebase.LogEvent("ad_banner", {});
}

void AnalyticsManager::LevelBasedAdImpressionEvent(const std::vector<AnalyticsParameter>& parameters) {
    ServiceSdks::Firebase().LogEvent("Level" + std::to_string(PrefsData::GetLevelCount.Get()) + "Rev", parameters);
}

} // namespace wf
