#pragma once
// What the game asks of AppMetrica: custom events carrying a JSON text, and ad
// revenue. Not used: user profiles, deep links, crash reports. Calls may come
// from any thread (AdMob paid callbacks report revenue).
#include <cstdint>
#include <optional>
#include <string>

namespace wf {

enum class AppMetricaAdType : int32_t { Native = 0, Banner = 1, Rewarded = 2, Interstitial = 3, Mrec = 4, AppOpen = 5, Other = 6 };
const char* ToString(AppMetricaAdType type);

struct AppMetricaAdRevenue {
    double adRevenue = 0; // in `currency`
    std::string currency;
    std::optional<AppMetricaAdType> adType;
    std::optional<std::string> adNetwork;
    std::optional<std::string> adUnitId;
    std::optional<std::string> adPlacementName;
    friend bool operator==(const AppMetricaAdRevenue&, const AppMetricaAdRevenue&) = default;
};

class IAppMetrica {
public:
    virtual ~IAppMetrica() = default;
    virtual void ReportEvent(const std::string& name, const std::string& jsonValue) = 0;
    virtual void ReportAdRevenue(const AppMetricaAdRevenue& revenue) = 0;
};

} // namespace wf
