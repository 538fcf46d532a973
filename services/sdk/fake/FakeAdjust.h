#pragma once
// Recording Adjust for tests: tracked ad revenue, from any thread.
#include <mutex>
#include <vector>

#include "services/sdk/IAdjust.h"
#include "services/sdk/fake/FakeCallLog.h"

namespace wf {

class FakeAdjust : public IAdjust, public FakeCallLog {
public:
    void TrackAdRevenue(const AdjustAdRevenue& revenue) override;
    std::vector<AdjustAdRevenue> Revenues() const;

private:
    mutable std::mutex _mutex;
    std::vector<AdjustAdRevenue> _revenues;
};

} // namespace wf
