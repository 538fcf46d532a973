#pragma once
// The game's AppMetrica reports: custom events named by their AnalyticsType
// with a JSON payload built from a list of texts, and ad revenue of MAX and
// AdMob impressions. Safe from any thread: the payload is built in a local
// buffer, so revenue reports from AdMob's callback threads and custom events
// from the game thread never share state.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/sdk/IAppMetrica.h"
#include "services/sdk/IMaxSdk.h"
#include "services/sdk/IMobileAds.h"

namespace wf {

// The AppMetrica event name of a custom event.
enum class AnalyticsType : int32_t { Extras = 0, GameData = 1, AdsData = 2 };
const char* ToString(AnalyticsType type);

class AppmetricaAnalytics {
public:
    enum class AdFormat : int32_t { Banner = 0, MREC = 1, Interstitial = 2, Rewarded = 3, AppOpen = 4, NativeAd = 5 };

    // Nothing is sent for an empty list.
    static void ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data);
    // e1..en -> {"e1":{"e2":..."en"}} (n - 1 nested objects around the last
    // text); one element gives the JSON string "e1". Quotes, backslashes and
    // control characters in an element are escaped, so the text stays JSON.
    static std::string GetJsonFromParams(const std::vector<std::string>& data);
    static bool IsNullOrEmpty(const std::vector<std::string>& data) { return data.empty(); }

    static void ReportRevenue_Applovin(const MaxAdInfo& info, AdFormat format,
                                       const std::optional<std::string>& placementName);
    static void ReportRevenue_Admob(const AdValue& adValue, AdFormat format, const std::string& adUnit,
                                    const std::optional<std::string>& placementName);

    static AppMetricaAdType GetAdType(AdFormat format);
    // Only interstitials and rewarded ads carry a placement name.
    static bool isValidPlacementName(AdFormat format);
};

} // namespace wf
