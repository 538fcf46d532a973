#pragma once
// The one full-screen ad slot of the desktop simulation, shared by the MAX
// and AdMob stand-ins: at most one ad shows at a time. Showing covers the
// game (Covered(true), which the AdMob stand-in reports as the app going to
// the background, as a phone does) and calls onShown; closing — the
// presenter's close action, or without a presenter the auto-close after a
// configured real time — calls onClosed and uncovers the game. Game thread
// only.
#include <functional>
#include <memory>
#include <optional>

#include "services/sdk/Signal.h"
#include "services/sdk/desktop/IAdPresenter.h"

namespace wf {

class DesktopAdScreen {
public:
    // presenter may be null (headless).
    DesktopAdScreen(IAdPresenter* presenter, float headlessAutoCloseSeconds);

    // false (and nothing happens) when an ad is already showing.
    bool Show(SimulatedAdView ad, std::function<void()> onShown, std::function<void()> onClosed);
    bool IsShowing() const { return _current.has_value(); }
    std::optional<SimulatedAdView> Current() const { return _current; }
    // Closes the ad showing, if any.
    void Close();

    IAdPresenter* Presenter() const { return _presenter; }
    Signal<bool>& Covered() { return _covered; }

private:
    IAdPresenter* _presenter;
    float _autoCloseSeconds;
    std::optional<SimulatedAdView> _current;
    std::function<void()> _onClosed;
    // Tells an auto-close from an earlier show apart from the current one.
    unsigned long long _showCount = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    Signal<bool> _covered;
};

} // namespace wf
