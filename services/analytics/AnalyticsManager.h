#pragma once
// The one component through which the game reports to its analytics services
// (GameAnalytics, Firebase Analytics, AppMetrica, Adjust), and the debug-log
// switch of the whole game: at start-up `showLogs` turns the engine log wholly
// on or off, and the ad adapters' status lines go through ShowLogs.
//
// Reports are sent at once and keep no state. Revenue reports may arrive from
// AdMob's callback threads; every other report comes from the game thread.
// Firebase receives revenue events only once FirebaseManager has set it up.
#include <cstdint>
#include <string>
#include <vector>

#include "services/analytics/AppmetricaAnalytics.h"
#include "services/monetisation/BaseThirdPartyManager.h"
#include "services/sdk/IFirebase.h"
#include "services/sdk/IGameAnalytics.h"
#include "services/sdk/IMaxSdk.h"
#include "services/sdk/IMobileAds.h"

namespace wf {

class AnalyticsManager : public BaseThirdPartyManager {
public:
    enum class AdPlacements : int32_t {
        LevelComplete = 1, LevelFail = 2, NextLevel = 3, LevelRestart = 4, PauseGame = 5, LevelSelection = 6
    };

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

    void SendShowingInterApplovinEvent();
    void SendShowingRewardedApplovinEvent();
    void SendShowingInterAdmobEvent();
    void SendShowingRewardedAdmobEvent();
    void SendShowingInterApplovinEvent(AdPlacements placement);
    void SendShowingRewardedApplovinEvent(AdPlacements placement);
    void SendShowingInterAdmobEvent(AdPlacements placement);
    void SendShowingRewardedAdmobEvent(AdPlacements placement);
    void SendFailedInterEvent();
    void SendFailedRewardedEvent();
    void SendRewardReceivedEvent(const std::string& rewardName);

    // One paid MAX impression; adUnitId is the configured id of its kind (it
    // names the report in the log line, by what it is for).
    void RevReport_Max(const std::string& adUnitId, const MaxAdInfo& info);
    // One paid AdMob impression.
    void RevReport_Admob(const AdValue& adValue, AppmetricaAnalytics::AdFormat adFormat, const std::string& adUnitId);

    void LevelBasedAdImpressionEvent(const std::vector<AnalyticsParameter>& parameters);

    static const char* ToString(AdPlacements placement);

private:
    struct AdEvent {
        const char* logPrefix;
        std::string name;
        GAAdAction action;
        GAAdType type;
        std::string sdkName;
        std::string placement;
        bool interstitialShow;
    };
    void Send(const AdEvent& event);
};

} // namespace wf
