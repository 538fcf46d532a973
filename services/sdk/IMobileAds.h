#pragma once
// What the game asks of the Google Mobile Ads SDK (AdMob): start-up;
// interstitial, rewarded and app-open ads loaded into handles; top and
// rectangle banner views; the adaptive banner size; the app-state notifier;
// and the app's default preferences, where the consent SDK leaves the TCF
// strings. Not used: mediation settings, native ads, request options other
// than keywords, ad inspector.
//
// Threads: load results and handle callbacks may arrive on any thread (the
// game leaves AdMob's "raise on main thread" option off); so may the
// app-state notification.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/sdk/Signal.h"

namespace wf {

struct AdRequest {
    std::vector<std::string> keywords;
};

struct AdError {
    int code = 0;
    std::string message;
};
using LoadAdError = AdError;

// A paid impression.
struct AdValue {
    int64_t valueMicros = 0; // revenue in millionths of the currency unit
    std::string currencyCode;
    int precision = 0;
};

struct AdReward {
    std::string type;
    double amount = 0;
};

struct AdSize {
    int width = 0;  // density-independent pixels
    int height = 0;
    static constexpr AdSize MediumRectangle() { return {300, 250}; }
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

enum class AdPosition : int32_t { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

// The engine's numbering.
enum class ScreenOrientation : int32_t { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };

enum class AppState : int32_t { Background = 0, Foreground = 1 };

// A loaded full-screen ad. After Destroy() it can no longer be shown;
// Destroy() twice is harmless.
class IFullScreenAd {
public:
    virtual ~IFullScreenAd() = default;
    virtual bool CanShowAd() = 0;
    virtual void Destroy() = 0;

    Signal<> OnAdFullScreenContentClosed;
    Signal<AdError> OnAdFullScreenContentFailed;
    Signal<AdValue> OnAdPaid;
};

class IInterstitialAd : public virtual IFullScreenAd {
public:
    virtual void Show() = 0;
};

class IRewardedAd : public virtual IFullScreenAd {
public:
    virtual void Show(std::function<void(AdReward)> onUserEarnedReward) = 0;
};

class IAppOpenAd : public virtual IFullScreenAd {
public:
    virtual void Show() = 0;
};

class IBannerView {
public:
    virtual ~IBannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;

    Signal<> OnBannerAdLoaded;
    Signal<LoadAdError> OnBannerAdLoadFailed;
    Signal<AdValue> OnAdPaid;
};

// Load results: an ad, an error, or (the SDK allows it) neither.
template <class Ad> using AdLoadCallback = std::function<void(std::shared_ptr<Ad>, std::optional<LoadAdError>)>;

class IMobileAds {
public:
    virtual ~IMobileAds() = default;

    // The adapters' statuses are not read by the game.
    virtual void Initialize(std::function<void()> onInitialized) = 0;

    virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                    AdLoadCallback<IInterstitialAd> onLoaded) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                                AdLoadCallback<IRewardedAd> onLoaded) = 0;
    virtual void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                               AdLoadCallback<IAppOpenAd> onLoaded) = 0;
    virtual std::shared_ptr<IBannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                          AdPosition position) = 0;

    virtual AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) = 0;
    // Physical pixels per density-independent pixel.
    virtual float GetDeviceScale() = 0;

    // The app's default preferences, as the SDK's application-preferences
    // accessor reads them; nullopt when the key is absent.
    virtual std::optional<std::string> GetApplicationPreferenceString(const std::string& key) = 0;

    // The app-state notifier: foreground and background.
    Signal<AppState>& AppStateChanged() { return _appStateChanged; }

protected:
    Signal<AppState> _appStateChanged;
};

} // namespace wf
