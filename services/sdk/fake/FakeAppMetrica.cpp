/*
 * Stores events and revenues in lists of their own beside the call log, and the getters hand out
 * copies, so a test can go on reading while other threads report.
 */
#include "services/sdk/fake/FakeAppMetrica.h"

namespace wf {

void FakeAppMetrica::ReportEvent(const std::string& name, const std::string& jsonValue) {
    Record("ReportEvent", {name, jsonValue});
    std::lock_guard lock(_mutex);
    _events.push_back({name, jsonValue});
}

void FakeAppMetrica::ReportAdRevenue(const AppMetricaAdRevenue& revenue) {
    // Logged without arguments; the revenue's details are found only through Revenues.
    Record("ReportAdRevenue");
    std::lock_guard lock(_mutex);
    _revenues.push_back(revenue);
}

std::vector<FakeAppMetrica::Event> FakeAppMetrica::Events() const {
    std::lock_guard lock(_mutex);
    return _events;
}

std::vector<AppMetricaAdRevenue> FakeAppMetrica::Revenues() const {
    std::lock_guard lock(_mutex);
    return _revenues;
}

} // namespace wf
