/*
 * Plays one simulated full-screen ad on a screen shared with other ads. Show checks the ad's own
 * state, then the screen, then rolls for a display failure, and only after that hands the screen a
 * view and two callbacks. Failures are emitted inside the Show call itself, so listeners have to
 * be attached before it.
 */
#include "services/sdk/desktop/DesktopAdmobAd.h"

#include <cmath>

namespace wf {

DesktopAdmobAd::DesktopAdmobAd(std::string format, const SimulatedAdUnit& unit, std::shared_ptr<DesktopAdScreen> screen,
                               std::shared_ptr<DesktopDice> dice)
    : _format(std::move(format)), _unit(unit), _screen(std::move(screen)), _dice(std::move(dice)) {}

bool DesktopAdmobAd::CanShowAd() { return !_shown && !_destroyed; }

void DesktopAdmobAd::Destroy() { _destroyed = true; }

void DesktopAdmobAd::Show() { Show(nullptr); }

void DesktopAdmobAd::Show(std::function<void(AdReward)> onUserEarnedReward) {
    if (!CanShowAd()) {
        OnAdFullScreenContentFailed.Emit(AdError{1, "The ad has already been shown or was destroyed."});
        return;
    }
    if (_screen->IsShowing()) {
        OnAdFullScreenContentFailed.Emit(AdError{2, "Another full-screen ad is showing."});
        return;
    }
    // Set before the roll, so a simulated display failure uses the ad up too. A busy screen
    // returns earlier and leaves the ad showable.
    _shown = true;
    if (_dice->Roll(_unit.displayFailureRate)) {
        OnAdFullScreenContentFailed.Emit(AdError{3, "Simulated display failure."});
        return;
    }
    std::weak_ptr<DesktopAdmobAd> weak = weak_from_this();
    // Revenue is sent in millionths: 0.0125 per impression becomes 12500, rounded rather than cut
    // off.
    const AdValue value{static_cast<int64_t>(std::llround(_unit.revenuePerImpression * 1000000.0)), "USD", 1};
    _screen->Show(
        SimulatedAdView{_unit.networkName, _format, _unit.revenuePerImpression},
        [weak, value] {
            if (auto self = weak.lock()) self->OnAdPaid.Emit(value);
        },
        [weak, onUserEarnedReward] {
            // The lock keeps the ad alive through both steps, and the reward arrives before the
            // closed event.
            auto self = weak.lock();
            if (!self) return;
            if (onUserEarnedReward) onUserEarnedReward(AdReward{"reward", 1});
            self->OnAdFullScreenContentClosed.Emit();
        });
}

} // namespace wf
