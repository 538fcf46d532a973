#pragma once
// A loaded full-screen ad of the desktop AdMob stand-in (interstitial,
// rewarded or app open): shown once on the shared ad screen, paid when it
// shows, closed by the player or the headless auto-close; a second show, a
// show after Destroy or a busy screen fails to show. Game thread only.
#include <functional>
#include <memory>
#include <string>

#include "services/sdk/IMobileAds.h"
#include "services/sdk/ServiceSettings.h"
#include "services/sdk/desktop/DesktopAdScreen.h"
#include "services/sdk/desktop/DesktopDice.h"

namespace wf {

class DesktopAdmobAd : public IInterstitialAd,
                       public IRewardedAd,
                       public IAppOpenAd,
                       public std::enable_shared_from_this<DesktopAdmobAd> {
public:
    // format: "INTER", "REWARDED", "APPOPEN".
    DesktopAdmobAd(std::string format, const SimulatedAdUnit& unit, std::shared_ptr<DesktopAdScreen> screen,
                   std::shared_ptr<DesktopDice> dice);

    bool CanShowAd() override;
    void Destroy() override;
    void Show() override;
    void Show(std::function<void(AdReward)> onUserEarnedReward) override;

private:
    std::string _format;
    SimulatedAdUnit _unit;
    std::shared_ptr<DesktopAdScreen> _screen;
    std::shared_ptr<DesktopDice> _dice;
    bool _shown = false;
    bool _destroyed = false;
};

} // namespace wf
