#pragma once
// The second analytics component, for UI controls and scenes that want more
// than the game itself reports: the same advertisement, progression and
// revenue reports as AnalyticsManager (AdEventReports, AnalyticsEvents), and
// connectivity, rating and free-text events. Nothing in the game calls it.
//
// Where it differs from AnalyticsManager: progression is named "Level_<n>"
// and logged without its status; a failed interstitial names the SDK
// "Failed"; the MAX revenue line reads "Rev reporting for max"; Adjust hears
// of no revenue. Like AnalyticsManager, it switches the engine log by its own
// `showLogs` when created, and keeps its object for the whole run.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "services/analytics/AdEventReports.h"
#include "services/analytics/AnalyticsEvents.h"

namespace wf {

class Analytics : public Component, public AdEventReports {
public:
    Analytics() : AdEventReports("Failed") {}

    using AdPlacements = wf::AdPlacements;

    // Designer-set: debug logging of the whole game on or off.
    bool showLogs = true;
    // Set by AdjustUpdateOption: 1 when ads may be personalised, else 0.
    int32_t adsPersonalized = 0;
    int32_t adUserData = 0;

    // The one Analytics while it lives.
    static inline Analytics* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void ShowLogs(const std::string& str) const;
    bool AreLogsEnabled() const { return showLogs; }

    void ProgressionEventSingleMode(GAProgressionStatus status, int levelNo);
    void ProgressionEventMultipleModes(GAProgressionStatus status, int modeNo, int levelNo);
    // levelNo is not part of the report: customMsg names the progression.
    void CustomProgressionEventSingleMode(GAProgressionStatus status, int levelNo, const std::string& customMsg);

    void RevReport_Max(const std::string& adUnitId, const MaxAdInfo& info);
    // Callable from AdMob's threads: the report is sent on the game thread.
    void RevReport_Admob(const AdValue& adValue, AppmetricaAnalytics::AdFormat adFormat, const std::string& adUnitId);
    void LevelBasedAdImpressionEvent(const std::vector<AnalyticsParameter>& parameters);

    void NoInternetInStartEvent();
    void InternetInStartEvent();
    void NoInternetInGameEvent();
    void RetryInternetEvent();
    void ReviewsErrorEvent(const std::string& errorMsg);
    void SendExtraEvent(const std::string& msg);
    void RateUsEvent(const std::string& msg);
    void SelectingPunchEvent(const std::string& msg);
    void RateUsStarsEvent(const std::string& msg);
    // Only logs: there is no network detail to report.
    void GetNetworkDetail();
    void Report_Consent(const std::string& message);
    // isEurArea is not kept: only the personalisation flag is.
    void AdjustUpdateOption(bool isEurArea, bool isAdsPersonalized);

private:
    bool LogsOn() const override { return showLogs; }
    // A connectivity event: logged, a design event, a Firebase event and
    // AppMetrica Extras (eventName, when).
    void SendInternetEvent(const std::string& eventName, const char* when) const;
};

} // namespace wf
