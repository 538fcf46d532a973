#pragma once
// The one component through which the game reports to its analytics services
// (GameAnalytics, Firebase Analytics, AppMetrica, Adjust), and the debug-log
// switch of the whole game: when created, `showLogs` turns the engine log
// wholly on or off, and the ad adapters' status lines go through ShowLogs.
//
// Reports are sent at once and keep no state. Revenue reports may arrive from
// AdMob's callback threads (they are sent on the game thread); every other
// report comes from the game thread.
// Firebase receives revenue events only once FirebaseManager has set it up.
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/IProgressionReporter.h"
#include "services/analytics/AdEventReports.h"
#include "services/analytics/AnalyticsEvents.h"
#include "services/analytics/AppmetricaAnalytics.h"
#include "services/startup/BaseThirdPartyManager.h"
#include "services/sdk/IFirebase.h"
#include "services/sdk/IGameAnalytics.h"
#include "services/sdk/IMaxSdk.h"
#include "services/sdk/IMobileAds.h"

namespace wf {

class AnalyticsManager : public BaseThirdPartyManager, public AdEventReports, public IProgressionReporter {
public:
    AnalyticsManager() : AdEventReports("AppLovinAdmob") {}

    using AdPlacements = wf::AdPlacements;

    // Designer-set: debug logging of the whole game on or off.
    bool showLogs = true;

    // The one AnalyticsManager while it lives.
    static inline AnalyticsManager* Instance = nullptr;

    void OnCreated() override;
    Task<void> Initialize() override;
    void OnDestroy() override;

    void ShowLogs(const std::string& str) const;
    bool AreLogsEnabled() const { return showLogs; }

    // Level progression: "Level<n>" with its status.
    void ProgressionEventSingleMode(GAProgressionStatus status, int levelNo);
    void ProgressionEventMultipleModes(GAProgressionStatus status, int modeNo, int levelNo);
    // The level flow's reports, as single-mode progression.
    void OnLevelStarted(int levelCount) override;
    void OnLevelCompleted(int levelCount) override;

    // Names an ad unit by what it is for, in the revenue log line; set by the
    // ad manager while it lives (else "unknown ad unit").
    static inline std::string (*NameAdUnit)(const std::string& adUnitId) = nullptr;

    // One paid MAX impression; adUnitId is the configured id of its kind (it
    // names the report in the log line, by what it is for).
    void RevReport_Max(const std::string& adUnitId, const MaxAdInfo& info);
    // One paid AdMob impression. Callable from AdMob's threads: the report is
    // sent on the game thread.
    void RevReport_Admob(const AdValue& adValue, AppmetricaAnalytics::AdFormat adFormat, const std::string& adUnitId);

    void LevelBasedAdImpressionEvent(const std::vector<AnalyticsParameter>& parameters);

private:
    bool LogsOn() const override { return showLogs; }
};

} // namespace wf
