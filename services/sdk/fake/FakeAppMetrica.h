/*
 * Declares a double that answers nothing back: reports go in through the interface, and tests read
 * them through snapshots or through the inherited call log. The log has its own lock, apart from
 * the one here.
 */
#pragma once
// Recording AppMetrica for tests: custom events and ad revenue, from any thread.
#include <mutex>
#include <string>
#include <vector>

#include "services/sdk/IAppMetrica.h"
#include "services/sdk/fake/FakeCallLog.h"

namespace wf {

class FakeAppMetrica : public IAppMetrica, public FakeCallLog {
public:
    struct Event {
        std::string name;
        std::string json;
        // Lets a test compare an event, or a whole list of them, with the expected one; the JSON
        // is compared as text, so spacing and key order count.
        friend bool operator==(const Event&, const Event&) = default;
    };

    void ReportEvent(const std::string& name, const std::string& jsonValue) override;
    void ReportAdRevenue(const AppMetricaAdRevenue& revenue) override;

    std::vector<Event> Events() const;
    std::vector<AppMetricaAdRevenue> Revenues() const;

private:
    // Guards both lists below; mutable because the const getters lock it.
    mutable std::mutex _mutex;
    std::vector<Event> _events;
    std::vector<AppMetricaAdRevenue> _revenues;
};

} // namespace wf
