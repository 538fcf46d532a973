/*
 * Keeps each revenue twice: its source in the shared call log and the whole value in a list that
 * tests copy out under the lock.
 */
#include "services/sdk/fake/FakeAdjust.h"

namespace wf {

void FakeAdjust::TrackAdRevenue(const AdjustAdRevenue& revenue) {
    Record("TrackAdRevenue", {revenue.source});
    std::lock_guard lock(_mutex);
    _revenues.push_back(revenue);
}

std::vector<AdjustAdRevenue> FakeAdjust::Revenues() const {
    std::lock_guard lock(_mutex);
    return _revenues;
}

} // namespace wf
