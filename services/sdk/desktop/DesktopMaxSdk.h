#pragma once
// The desktop stand-in for AppLovin MAX. Implements: start-up after a delay;
// interstitial and rewarded loads that fill with the configured rate after
// the configured delay; shows on the shared ad screen, with the callbacks in
// MAX's order (rewarded: displayed, revenue; on close reward, hidden;
// interstitial: revenue; on close hidden); display failures at the configured
// rate; one banner per ad unit, paid once each time it becomes visible. An
// ad-unit id that is empty or still a "YOUR_..." placeholder never loads.
// Does not implement: mediation, waterfalls, banner refresh, ad expiry,
// placements, custom data. Game thread only.
#include <map>
#include <memory>
#include <string>

#include "services/sdk/IMaxSdk.h"
#include "services/sdk/ServiceSettings.h"
#include "services/sdk/desktop/DesktopAdScreen.h"
#include "services/sdk/desktop/DesktopDice.h"

namespace wf {

class DesktopMaxSdk : public IMaxSdk {
public:
    DesktopMaxSdk(const DesktopSimulation& simulation, std::shared_ptr<DesktopAdScreen> screen);

    void SetSdkKey(const std::string& sdkKey) override;
    void SetVerboseLogging(bool enabled) override;
    void SetHasUserConsent(bool hasConsent) override;
    void InitializeSdk() override;
    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) override;
    void ShowInterstitial(const std::string& adUnitId) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) override;
    void ShowRewardedAd(const std::string& adUnitId) override;
    void CreateBanner(const std::string& adUnitId, MaxBannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, MaxColor color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;

    bool IsInitialized() const { return _initialized; }
    bool HasUserConsent() const { return _hasUserConsent; }
    bool IsBannerVisible(const std::string& adUnitId) const;

    // Not empty and not a "YOUR_..." placeholder.
    static bool IsConfigured(const std::string& adUnitId);

private:
    struct Unit {
        bool loading = false;
        bool loaded = false;
    };
    struct Banner {
        MaxBannerPosition position = MaxBannerPosition::BottomCenter;
        MaxColor background;
        bool loaded = false;
        bool wanted = false;
        bool visible = false;
    };
    void Load(const std::string& adUnitId, bool rewarded);
    void Show(const std::string& adUnitId, bool rewarded);
    void LoadBanner(const std::string& adUnitId);
    void UpdateBanner(const std::string& adUnitId);
    MaxAdInfo Info(const std::string& adUnitId, const char* format, const SimulatedAdUnit& unit) const;
    template <class F> void Later(double seconds, F work);

    DesktopSimulation _simulation;
    std::shared_ptr<DesktopAdScreen> _screen;
    DesktopDice _dice;
    bool _hasSdkKey = false;
    bool _hasUserConsent = false;
    bool _initializing = false;
    bool _initialized = false;
    std::map<std::string, Unit> _interstitials;
    std::map<std::string, Unit> _rewarded;
    std::map<std::string, Banner> _banners;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace wf
