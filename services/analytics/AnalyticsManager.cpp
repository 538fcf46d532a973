#include "services/analytics/AnalyticsManager.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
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

void AnalyticsManager::OnCreated() {
    // Before anything else of the loading scene can log (this manager is the
    // scene's first object, and the base's no-network warning follows), so
    // that with logs off not one line is written: from here on every line of
    // the game, warnings and errors included, is written only when the
    // designer asked for logs.
    Log::SetEnabled(showLogs);
    BaseThirdPartyManager::OnCreated();
    Instance = this;
    IProgressionReporter::Register(this);
}

void AnalyticsManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    IProgressionReporter::Unregister(this);
}

Task<void> AnalyticsManager::Initialize() {
    ServiceSdks::GameAnalytics().Initialize();
    OnInitializationComplete("Analytics Manager");
    DontDestroyOnLoad(GetGameObject());
    Application::SetSleepTimeout(SleepTimeout::NeverSleep);
    co_await AwaitCompletion();
}

void AnalyticsManager::ShowLogs(const std::string& str) const {
    if (showLogs) Log::Info(str);
}

void AnalyticsManager::ProgressionEventSingleMode(GAProgressionStatus status, int levelNo) {
    const std::string name = "Level" + std::to_string(levelNo);
    ShowLogs("Sending Progression Event: " + name + " : " + wf::ToString(status));
    AnalyticsEvents::SendProgression(status, name, {"Level_" + std::to_string(levelNo), wf::ToString(status)});
}

void AnalyticsManager::OnLevelStarted(int levelCount) { ProgressionEventSingleMode(GAProgressionStatus::Start, levelCount); }

void AnalyticsManager::OnLevelCompleted(int levelCount) {
    ProgressionEventSingleMode(GAProgressionStatus::Complete, levelCount);
}

void AnalyticsManager::ProgressionEventMultipleModes(GAProgressionStatus status, int modeNo, int levelNo) {
    AnalyticsEvents::SendMultipleModesProgression(status, modeNo, levelNo, showLogs);
}

void AnalyticsManager::RevReport_Max(const std::string& adUnitId, const MaxAdInfo& info) {
    // The configured id names the report; ids stay out of logs, so the line
    // says what the ad unit is for.
    ShowLogs("Reporting Max: " + (NameAdUnit ? NameAdUnit(adUnitId) : std::string("unknown ad unit")));
    AnalyticsEvents::ReportMaxRevenue(info, true);
}

void AnalyticsManager::RevReport_Admob(const AdValue& adValue, AppmetricaAnalytics::AdFormat adFormat,
                                       const std::string& adUnitId) {
    ShowLogs("Rev reporting for admob");
    AnalyticsEvents::ReportAdmobRevenue(adValue, adFormat, adUnitId, true);
}

void AnalyticsManager::LevelBasedAdImpressionEvent(const std::vector<AnalyticsParameter>& parameters) {
    AnalyticsEvents::LevelBasedAdImpression(parameters);
}

} // namespace wf
