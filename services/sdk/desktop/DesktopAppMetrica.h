#pragma once
// The desktop stand-in for AppMetrica: custom events (their JSON payload as
// the parameters) and ad revenue go to the events file. Implements all of
// IAppMetrica; safe from any thread.
#include <memory>

#include "services/sdk/IAppMetrica.h"
#include "services/sdk/desktop/DesktopEventLog.h"

namespace wf {

class DesktopAppMetrica : public IAppMetrica {
public:
    explicit DesktopAppMetrica(std::shared_ptr<DesktopEventLog> events) : _events(std::move(events)) {}
    void ReportEvent(const std::string& name, const std::string& jsonValue) override;
    void ReportAdRevenue(const AppMetricaAdRevenue& revenue) override;

private:
    std::shared_ptr<DesktopEventLog> _events;
};

} // namespace wf
