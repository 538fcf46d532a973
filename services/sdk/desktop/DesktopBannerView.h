#pragma once
// A banner view of the desktop AdMob stand-in: loads with the configured fill
// rate after the configured delay, is drawn by the presenter while shown and
// loaded, and is paid once each time it becomes visible. Game thread only.
#include <memory>
#include <string>

#include "services/sdk/IMobileAds.h"
#include "services/sdk/ServiceSettings.h"
#include "services/sdk/desktop/DesktopAdScreen.h"
#include "services/sdk/desktop/DesktopDice.h"

namespace wf {

class DesktopBannerView : public IBannerView, public std::enable_shared_from_this<DesktopBannerView> {
public:
    DesktopBannerView(std::string key, bool configured, AdSize size, AdPosition position, const SimulatedAdUnit& unit,
                      std::shared_ptr<DesktopAdScreen> screen, std::shared_ptr<DesktopDice> dice);

    void LoadAd(const AdRequest& request) override;
    void Show() override;
    void Hide() override;
    void Destroy() override;

    bool IsVisible() const { return _visible; }

private:
    void Update();

    std::string _key;
    bool _configured;
    AdSize _size;
    AdPosition _position;
    SimulatedAdUnit _unit;
    std::shared_ptr<DesktopAdScreen> _screen;
    std::shared_ptr<DesktopDice> _dice;
    bool _loaded = false;
    bool _wanted = true; // AdMob shows a banner view as soon as it loads
    bool _visible = false;
    bool _destroyed = false;
};

} // namespace wf
