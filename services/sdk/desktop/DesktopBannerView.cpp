/*
 * Derives a banner's visibility from three flags: loaded, wanted and destroyed. LoadAd sets the
 * first after a delay, while Show, Hide and Destroy change the flags at once. They all end in
 * Update, which acts only when the combined result changes.
 */
#include "services/sdk/desktop/DesktopBannerView.h"

#include <cmath>

#include "services/sdk/desktop/DesktopNetwork.h"
#include "services/sdk/desktop/DesktopScheduler.h"

namespace wf {

DesktopBannerView::DesktopBannerView(std::string key, bool configured, AdSize size, AdPosition position,
                                     const SimulatedAdUnit& unit, std::shared_ptr<DesktopAdScreen> screen,
                                     std::shared_ptr<DesktopDice> dice)
    : _key(std::move(key)), _configured(configured), _size(size), _position(position), _unit(unit),
      _screen(std::move(screen)), _dice(std::move(dice)) {}

void DesktopBannerView::LoadAd(const AdRequest&) {
    std::weak_ptr<DesktopBannerView> weak = weak_from_this();
    DesktopScheduler::Current().After(_unit.loadDelaySeconds, [weak] {
        auto self = weak.lock();
        // A banner freed or destroyed during the delay drops the load without emitting either
        // event.
        if (!self || self->_destroyed) return;
        if (!self->_configured) {
            self->OnBannerAdLoadFailed.Emit(LoadAdError{1, "Invalid ad unit id."});
        } else if (!DesktopNetworkIsUp()) {
            self->OnBannerAdLoadFailed.Emit(LoadAdError{2, "Network error."});
        } else if (self->_dice->Roll(self->_unit.fillRate)) {
            // Set before the event and drawn after it, so a listener that calls Hide in
            // OnBannerAdLoaded keeps the banner from appearing.
            self->_loaded = true;
            self->OnBannerAdLoaded.Emit();
            self->Update();
        } else {
            self->OnBannerAdLoadFailed.Emit(LoadAdError{3, "No fill."});
        }
    });
}

void DesktopBannerView::Show() {
    _wanted = true;
    Update();
}

void DesktopBannerView::Hide() {
    _wanted = false;
    Update();
}

void DesktopBannerView::Destroy() {
    _destroyed = true;
    _loaded = false;
    Update();
}

void DesktopBannerView::Update() {
    const bool visible = _loaded && _wanted && !_destroyed;
    // Without this test a repeated Show would be paid again. Show, Hide, Show on a loaded banner
    // does pay for each appearance.
    if (visible == _visible) return;
    _visible = visible;
    // With no presenter nothing is drawn, but the visible state and the payment below still
    // follow.
    if (IAdPresenter* presenter = _screen->Presenter())
        presenter->SetBannerVisible(_key, SimulatedBannerView{_unit.networkName, static_cast<int>(_position), _size.width, _size.height},
                                    visible);
    if (visible) OnAdPaid.Emit(AdValue{static_cast<int64_t>(std::llround(_unit.revenuePerImpression * 1000000.0)), "USD", 1});
}

} // namespace wf
