#pragma once
// The desktop stand-in for GameAnalytics: progression, ad and design events go to the
// events file. Implements all of IGameAnalytics; safe from any thread.
#include <memory>

#include "services/sdk/IGameAnalytics.h"
#include "services/sdk/desktop/DesktopEventLog.h"

namespace wf {

class DesktopGameAnalytics : public IGameAnalytics {
public:
    explicit DesktopGameAnalytics(std::shared_ptr<DesktopEventLog> events) : _events(std::move(events)) {}
    void Initialize() override {}
    void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01) override;
    void NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName, const std::string& placement) override;
    void NewDesignEvent(const std::string& eventName) override;

private:
    std::shared_ptr<DesktopEventLog> _events;
};

} // namespace wf
