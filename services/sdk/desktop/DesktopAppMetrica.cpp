/*
 * Turns each report into one record under the "AppMetrica" service and leaves the writing to the
 * shared event log.
 */
#include "services/sdk/desktop/DesktopAppMetrica.h"

namespace wf {

void DesktopAppMetrica::ReportEvent(const std::string& name, const std::string& jsonValue) {
    // The last argument turns parse exceptions off: bad text comes back as a discarded value that
    // can be tested, instead of throwing into the caller.
    nlohmann::ordered_json payload = nlohmann::ordered_json::parse(jsonValue, nullptr, false);
    // AppMetrica keeps a payload it cannot read as text; so does the record.
    if (payload.is_discarded()) payload = jsonValue;
    _events->Append("AppMetrica", name, payload);
}

void DesktopAppMetrica::ReportAdRevenue(const AppMetricaAdRevenue& revenue) {
    nlohmann::ordered_json p{{"adRevenue", revenue.adRevenue}, {"currency", revenue.currency}};
    // Unset optional fields are left out of the record, not written as null.
    if (revenue.adType) p["adType"] = ToString(*revenue.adType);
    if (revenue.adNetwork) p["adNetwork"] = *revenue.adNetwork;
    if (revenue.adUnitId) p["adUnitId"] = *revenue.adUnitId;
    if (revenue.adPlacementName) p["adPlacementName"] = *revenue.adPlacementName;
    _events->Append("AppMetrica", "ad_revenue", p);
}

} // namespace wf
