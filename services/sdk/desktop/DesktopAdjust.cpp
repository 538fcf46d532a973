/*
 * Writes each tracked ad revenue as one "ad_revenue" event to the event log it was given.
 */
#include "services/sdk/desktop/DesktopAdjust.h"

namespace wf {

void DesktopAdjust::TrackAdRevenue(const AdjustAdRevenue& revenue) {
    nlohmann::ordered_json p{{"source", revenue.source}, {"revenue", revenue.revenue}, {"currency", revenue.currency}};
    // Unset optional fields are left out, not written as null.
    if (revenue.adRevenueNetwork) p["adRevenueNetwork"] = *revenue.adRevenueNetwork;
    if (revenue.adRevenueUnit) p["adRevenueUnit"] = *revenue.adRevenueUnit;
    _events->Append("Adjust", "ad_revenue", p);
}

} // namespace wf
