#pragma once
// The desktop stand-in for Google Mobile Ads. Implements: start-up after a
// delay; interstitial, rewarded and app-open loads that fill with the
// configured rate after the configured delay (an empty or "YOUR_..." id
// fails as invalid); banner views; an anchored adaptive size; the app-state
// notifier, driven by the window's focus and by the shared ad screen (a
// full-screen ad sends the app to the background until it closes, as on a
// phone); the app's default preferences, which on desktop are the game's
// preference store. Does not implement: mediation, ad inspector, request
// options beyond keywords. Answers arrive on the game thread.
#include <memory>

#include "services/sdk/IMobileAds.h"
#include "services/sdk/ServiceSettings.h"
#include "services/sdk/desktop/DesktopAdScreen.h"
#include "services/sdk/desktop/DesktopDice.h"

namespace wf {

class DesktopMobileAds : public IMobileAds {
public:
    DesktopMobileAds(const DesktopSimulation& simulation, std::shared_ptr<DesktopAdScreen> screen);

    void Initialize(std::function<void()> onInitialized) override;
    void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                            AdLoadCallback<IInterstitialAd> onLoaded) override;
    void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                        AdLoadCallback<IRewardedAd> onLoaded) override;
    void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                       AdLoadCallback<IAppOpenAd> onLoaded) override;
    std::shared_ptr<IBannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override;
    // Height: a sixth of the width, clamped to 50..90, as phones' adaptive banners come out.
    AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) override;
    float GetDeviceScale() override;
    std::optional<std::string> GetApplicationPreferenceString(const std::string& key) override;

private:
    template <class Ad> void Load(const std::string& adUnitId, const char* format, const SimulatedAdUnit& unit,
                                  AdLoadCallback<Ad> onLoaded);

    DesktopSimulation _simulation;
    std::shared_ptr<DesktopAdScreen> _screen;
    std::shared_ptr<DesktopDice> _dice;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    SignalConnection _focus;
    SignalConnection _covered;
};

} // namespace wf
