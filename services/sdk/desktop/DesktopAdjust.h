#pragma once
// The desktop stand-in for Adjust: tracked ad revenue goes to the events
// file. Implements all of IAdjust; safe from any thread.
#include <memory>

#include "services/sdk/IAdjust.h"
#include "services/sdk/desktop/DesktopEventLog.h"

namespace wf {

class DesktopAdjust : public IAdjust {
public:
    explicit DesktopAdjust(std::shared_ptr<DesktopEventLog> events) : _events(std::move(events)) {}
    void TrackAdRevenue(const AdjustAdRevenue& revenue) override;

private:
    std::shared_ptr<DesktopEventLog> _events;
};

} // namespace wf
