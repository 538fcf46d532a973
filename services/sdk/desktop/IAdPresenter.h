#pragma once
// What the desktop ads simulation asks of the user interface: draw the
// full-screen ad that is showing (until Dismiss) and the banners that are
// visible. The player's close action is the `close` callable handed over
// with the ad. Without a presenter (headless runs) full-screen ads close
// themselves.
#include <functional>
#include <string>

namespace wf {

struct SimulatedAdView {
    std::string network;  // "AppLovin", "Admob"
    std::string format;   // "INTER", "REWARDED", "APPOPEN"
    double revenue = 0;   // US dollars this impression pays
};

struct SimulatedBannerView {
    std::string network;
    int position = 0;     // the network's own numbering
    int width = 0;        // density-independent pixels
    int height = 0;
};

class IAdPresenter {
public:
    virtual ~IAdPresenter() = default;
    // Draw until DismissFullScreen; call `close` when the player closes it
    // (later calls do nothing).
    virtual void PresentFullScreen(const SimulatedAdView& ad, std::function<void()> close) = 0;
    virtual void DismissFullScreen() = 0;
    // `key` tells banners apart (a network and an ad-unit kind; never an id).
    virtual void SetBannerVisible(const std::string& key, const SimulatedBannerView& banner, bool visible) = 0;
};

} // namespace wf
