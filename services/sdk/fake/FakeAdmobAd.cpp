/*
 * Stands in for a loaded ad without closing, paying or rewarding by itself: showing only records,
 * and the test raises what follows.
 */
#include "services/sdk/fake/FakeAdmobAd.h"

namespace wf {

bool FakeAdmobAd::CanShowAd() {
    Record("CanShowAd");
    return canShow && !_destroyed;
}

void FakeAdmobAd::Destroy() {
    Record("Destroy");
    _destroyed = true;
}

void FakeAdmobAd::Show() { Record("Show"); }

void FakeAdmobAd::Show(std::function<void(AdReward)> onUserEarnedReward) {
    Record("Show");
    // Kept, not called: showing earns nothing until FireEarnedReward, and a later show with a
    // callback replaces this one.
    _onReward = std::move(onUserEarnedReward);
}

void FakeAdmobAd::FireEarnedReward(AdReward reward) {
    if (_onReward) _onReward(reward);
}

} // namespace wf
