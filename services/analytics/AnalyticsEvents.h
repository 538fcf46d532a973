#pragma once
// How the game's two analytics components build and send their progression
// and revenue reports: AnalyticsManager, the one the game calls, and
// Analytics, its twin kept for UI controls. They send the same events and
// differ only where a caller passes it in (the progression name, log lines,
// whether Adjust hears of revenue), so an event's name and parameters are
// written once, here. Their advertisement events are AdEventReports.
//
// Game thread, except the AdMob revenue report, which AdMob's callback
// threads may send: it hands its work to the game thread.
#include <cstdint>
#include <string>
#include <vector>

#include "services/analytics/AppmetricaAnalytics.h"
#include "services/sdk/IFirebase.h"
#include "services/sdk/IGameAnalytics.h"
#include "services/sdk/IMaxSdk.h"
#include "services/sdk/IMobileAds.h"

namespace wf {

// Where in the game an advertisement was shown; the member name is part of
// the event texts.
enum class AdPlacements : int32_t {
    LevelComplete = 1, LevelFail = 2, NextLevel = 3, LevelRestart = 4, PauseGame = 5, LevelSelection = 6
};
const char* ToString(AdPlacements placement);

class AnalyticsEvents {
public:
    // GameAnalytics progression (status, name), Firebase "<status><name>" and
    // AppMetrica GameData with the given elements.
    static void SendProgression(GAProgressionStatus status, const std::string& name,
                                const std::vector<std::string>& gameData);
    // "Mode<m>Level<n>", logged as such when `showLogs`.
    static void SendMultipleModesProgression(GAProgressionStatus status, int modeNo, int levelNo, bool showLogs);

    // A paid MAX impression to AppMetrica and, once it is set up, Firebase;
    // to Adjust too when `toAdjust`.
    static void ReportMaxRevenue(const MaxAdInfo& info, bool toAdjust);
    // A paid AdMob impression, as above. Callable from any thread.
    static void ReportAdmobRevenue(const AdValue& adValue, AppmetricaAnalytics::AdFormat adFormat,
                                   const std::string& adUnitId, bool toAdjust);

    static void LevelBasedAdImpression(const std::vector<AnalyticsParameter>& parameters);

    // A MAX impression's ad-format text as the AppMetrica format; unknown
    // texts count as interstitials.
    static AppmetricaAnalytics::AdFormat FormatOfMaxText(const std::string& text);
};

} // namespace wf
