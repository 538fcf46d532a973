#pragma once
// What the game asks of Adjust: ad-revenue tracking only. Not used: events,
// attribution, deep links. Calls may come from any thread.
#include <optional>
#include <string>

namespace wf {

struct AdjustAdRevenue {
    std::string source; // "applovin_max_sdk", "admob_sdk"
    double revenue = 0; // in `currency`
    std::string currency;
    std::optional<std::string> adRevenueNetwork;
    std::optional<std::string> adRevenueUnit;
    friend bool operator==(const AdjustAdRevenue&, const AdjustAdRevenue&) = default;
};

class IAdjust {
public:
    virtual ~IAdjust() = default;
    virtual void TrackAdRevenue(const AdjustAdRevenue& revenue) = 0;
};

} // namespace wf
