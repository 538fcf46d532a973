/*
 * Takes one ad at a time from Show to Close; _current marks the slot as busy and _showCount
 * numbers the shows.
 */
#include "services/sdk/desktop/DesktopAdScreen.h"

#include "services/sdk/desktop/DesktopScheduler.h"

namespace wf {

DesktopAdScreen::DesktopAdScreen(IAdPresenter* presenter, float headlessAutoCloseSeconds)
    : _presenter(presenter), _autoCloseSeconds(headlessAutoCloseSeconds) {}

bool DesktopAdScreen::Show(SimulatedAdView ad, std::function<void()> onShown, std::function<void()> onClosed) {
    if (_current) return false;
    _current = ad;
    _onClosed = std::move(onClosed);
    const unsigned long long show = ++_showCount;
    std::weak_ptr<bool> alive = _alive;
    // A close action kept from an earlier show does nothing: made by show 1, it finds _showCount
    // at 2.
    auto closeThisAd = [this, alive, show] {
        if (!alive.expired() && _showCount == show) Close();
    };
    _covered.Emit(true);
    if (_presenter) _presenter->PresentFullScreen(ad, closeThisAd);
    if (onShown) onShown();
    if (!_presenter) DesktopScheduler::Current().After(_autoCloseSeconds, closeThisAd);
    return true;
}

void DesktopAdScreen::Close() {
    if (!_current) return;
    // Cleared before the presenter and callbacks run, so a repeated Close from inside them returns
    // at once.
    _current.reset();
    auto onClosed = std::move(_onClosed);
    _onClosed = nullptr;
    if (_presenter) _presenter->DismissFullScreen();
    if (onClosed) onClosed();
    _covered.Emit(false);
}

} // namespace wf
