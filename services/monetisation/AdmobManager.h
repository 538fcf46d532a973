#pragma once
// The AdMob adapter, the game's second ad network: interstitial and rewarded
// ads for when MAX has none ready, and top and rectangle banners for UI
// controls. Started by the consent flow through LoadAds(); no request is
// made before. A negative readiness answer requests a new interstitial: that
// is this adapter's only retry.
//
// Threads: AdMob may raise load results and ad callbacks on any thread. Those
// handlers only touch this adapter's fields, log, request new ads and report
// analytics; they run one at a time under the adapter's lock and never after
// it is destroyed. The game-thread operations take the same lock.
//
// Invariant: `_interstitialAd` may hold a destroyed ad (which cannot be
// shown) until the next load succeeds.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "services/analytics/AppmetricaAnalytics.h"
#include "services/startup/BaseThirdPartyManager.h"
#include "services/sdk/CallbackGuard.h"
#include "services/sdk/IMobileAds.h"

namespace wf {

class AppOpenAdCaller;

class AdmobManager : public BaseThirdPartyManager {
public:
    // Designer-set AdMob ad-unit ids; empty ones take the service settings.
    std::string bannerID;
    std::string rectBannerID;
    std::string interstitialAdID;
    std::string rewardedAdID;
    Ref<AppOpenAdCaller> appOpenAdCaller;

    static inline AdmobManager* Instance = nullptr;
    // The one targeting keyword of every request (a setting).
    static std::string UserStr();

    void OnCreated() override;
    Task<void> Initialize() override;
    void OnDestroy() override;

    // The AdMob service is up: load the full-screen ads and schedule the first app-open chance.
    void LoadAds();

    void CreateInterstitial();
    bool IsInterstitialReady();
    void ShowInterstitial();
    void RequestRewarded();
    bool IsRewardedAdReady();
    void ShowRewardedAd();

    void RequestBanner();
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    bool IsBannerReady();
    void RequestRectBanner();
    void ShowRectBanner();
    void HideRectBanner();
    void DestroyRectBanner();
    bool IsRectBannerReady();

    static AdRequest CreateAdRequest();
    // A status line: written only when analytics logging is on.
    static void PrintStatus(const std::string& msg);
    static void SendPaidEvent(const AdValue& adValue, AppmetricaAnalytics::AdFormat adFormat, const std::string& adUnit,
                              const std::optional<std::string>& placementName);

    // The size computed for the top banner by the last RequestBanner.
    AdSize GetRectangleAdSize();

private:
    void OnInterstitialLoaded(std::shared_ptr<IInterstitialAd> ad, std::optional<LoadAdError> error);
    void OnRewardedLoaded(std::shared_ptr<IRewardedAd> ad, std::optional<LoadAdError> error);

    std::shared_ptr<IInterstitialAd> _interstitialAd;
    std::vector<SignalConnection> _interstitialConnections;
    std::shared_ptr<IRewardedAd> _rewardedAd;
    std::vector<SignalConnection> _rewardedConnections;
    std::shared_ptr<IBannerView> _banner;
    std::vector<SignalConnection> _bannerConnections;
    std::shared_ptr<IBannerView> _rectBanner;
    std::vector<SignalConnection> _rectBannerConnections;
    AdSize _rectangleAdSize;
    bool _isAdmobInitialized = false;
    bool _isBannerReady = false;
    bool _isRectBannerReady = false;
    // Last, so it is closed before the fields it guards are destroyed.
    CallbackGuard<AdmobManager> _guard{this};
};

} // namespace wf
