#pragma once
// What the game asks of the AppLovin MAX mediation SDK, and nothing more:
// start-up with key, consent and verbose flag; one interstitial, one rewarded
// ad and one banner per ad-unit id; and the callbacks the MAX adapter handles.
// MAX raises its callbacks on the game thread.
#include <string>

#include "services/sdk/Signal.h"

namespace wf {

// One ad as MAX describes it in its callbacks.
struct MaxAdInfo {
    std::string adUnitIdentifier;
    // "BANNER", "MREC", "INTER", "REWARDED", "APPOPEN", ...
    std::string adFormat;
    std::string networkName;
    std::string placement;
    double revenue = 0; // US dollars for this impression; 0 until it is paid
};

struct MaxErrorInfo {
    int code = 0;
    std::string message;
    // The text form that status lines carry.
    std::string ToString() const;
};

struct MaxReward {
    std::string label;
    int amount = 0;
};

// MAX's banner anchors, in MAX's numbering.
enum class MaxBannerPosition : int32_t {
    TopLeft = 0, TopCenter = 1, TopRight = 2, Centered = 3, CenterLeft = 4, CenterRight = 5,
    BottomLeft = 6, BottomCenter = 7, BottomRight = 8
};

struct MaxColor {
    float r = 0, g = 0, b = 0, a = 0; // 0..1
};

struct MaxSdkEvents {
    Signal<> OnSdkInitialized;

    Signal<std::string, MaxAdInfo> OnInterstitialLoaded;
    Signal<std::string, MaxErrorInfo> OnInterstitialLoadFailed;
    Signal<std::string, MaxErrorInfo, MaxAdInfo> OnInterstitialAdFailedToDisplay;
    Signal<std::string, MaxAdInfo> OnInterstitialHidden;
    Signal<std::string, MaxAdInfo> OnInterstitialRevenuePaid;

    Signal<std::string, MaxAdInfo> OnRewardedAdLoaded;
    Signal<std::string, MaxErrorInfo> OnRewardedAdLoadFailed;
    Signal<std::string, MaxErrorInfo, MaxAdInfo> OnRewardedAdFailedToDisplay;
    Signal<std::string, MaxAdInfo> OnRewardedAdDisplayed;
    Signal<std::string, MaxAdInfo> OnRewardedAdHidden;
    Signal<std::string, MaxReward, MaxAdInfo> OnRewardedAdReceivedReward;
    Signal<std::string, MaxAdInfo> OnRewardedAdRevenuePaid;

    Signal<std::string, MaxAdInfo> OnBannerAdRevenuePaid;
};

class IMaxSdk {
public:
    virtual ~IMaxSdk() = default;

    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    virtual void SetVerboseLogging(bool enabled) = 0;
    virtual void SetHasUserConsent(bool hasConsent) = 0;
    // Raises OnSdkInitialized once MAX is up.
    virtual void InitializeSdk() = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) = 0;
    // No placement, no custom data: the game uses neither.
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    virtual void CreateBanner(const std::string& adUnitId, MaxBannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, MaxColor color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    MaxSdkEvents& Events() { return _events; }

protected:
    MaxSdkEvents _events;
};

} // namespace wf
