#pragma once
// The AppLovin MAX adapter, the game's first ad network. Started by the
// consent flow (InitializeMax with the personalisation decision); from MAX's
// "initialised" on it keeps one interstitial and one rewarded ad loading,
// retrying a failed load after 2^n s of game time (n = consecutive failures
// of that kind, back to 0 after a success), owns the bottom banner, shows ads
// when the pacer asks, and reports every paid impression with the configured
// ad-unit id of its kind.
//
// Ids and key: designer-set fields; empty ones take the service settings at
// creation. Neither ever appears in a log line. MAX calls back on the game
// thread.
#include <functional>
#include <string>

#include "services/startup/BaseThirdPartyManager.h"
#include "services/sdk/IMaxSdk.h"
#include "services/sdk/Signal.h"

namespace wf {

class AdsManager : public BaseThirdPartyManager {
public:
    // Designer-set; empty takes the service settings.
    std::string maxSdkKey;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string bannerAdUnitId;

    static inline AdsManager* Instance = nullptr;

    void OnCreated() override;
    Task<void> Initialize() override;
    void OnDestroy() override;

    // Starts MAX with the consent flag; onComplete("UmpManager") once it is up.
    void InitializeMax(bool isInitialized, std::function<void(const std::string&)> onComplete);

    bool IsInterstitialReady();
    // Does not check readiness: the pacer asks first.
    void ShowInterstitial();
    bool IsRewardedAdAvailable();
    void ShowRewardedAd();
    void LoadInterstitial();
    void LoadRewardedAd();

    void InitializeBannerAds();
    void ShowBanner();
    void HideBanner();

    // A status line: written only when analytics logging is on.
    static void PrintStatus(const std::string& msg);
    // What a configured ad-unit id is for ("interstitial", "rewarded",
    // "banner"), so log lines can name an ad unit without showing its id.
    static std::string NameOfAdUnit(const std::string& adUnitId);

    // MAX start-up steps, in the order MAX's "initialised" runs them.
    void RegisterPaidAdEvent();
    void InitializeInterstitialAd();
    void InitializeRewardedAds();

    // Handlers of the MAX callbacks of the same meaning.
    void OnInterstitialLoadedEvent(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void OnInterstitialFailedEvent(const std::string& adUnitId, const MaxErrorInfo& errorInfo);
    void InterstitialFailedToDisplayEvent(const std::string& adUnitId, const MaxErrorInfo& errorInfo,
                                          const MaxAdInfo& adInfo);
    void OnSimpleInterstitialDismissedEvent(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, const MaxErrorInfo& errorInfo);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const MaxErrorInfo& errorInfo,
                                          const MaxAdInfo& adInfo);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void OnRewardedAdDismissedEvent(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const MaxReward& reward, const MaxAdInfo& adInfo);
    void MaxHandleInterstitialPaidEvent(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void MaxHandleRewardedPaidEvent(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void MaxHandleBannerPaidEvent(const std::string& adUnitId, const MaxAdInfo& adInfo);

    // Seconds of game time before the next attempt after `failures`
    // consecutive failed loads: 2^failures. The exponent stops at 30 (34
    // years) so the delay stays finite.
    static float RetryDelaySeconds(int failures);

private:
    void OnMaxInitialized();

    std::function<void(const std::string&)> _onMaxInitialized;
    int _interstitialRetryAttempt = 0;
    int _rewardedRetryAttempt = 0;

    SignalConnection _sdkInitialized;
    SignalConnection _interstitialPaid, _rewardedPaid, _bannerPaid;
    SignalConnection _interstitialLoaded, _interstitialLoadFailed, _interstitialDisplayFailed, _interstitialHidden;
    SignalConnection _rewardedLoaded, _rewardedLoadFailed, _rewardedDisplayFailed, _rewardedDisplayed,
        _rewardedHidden, _rewardedReward;
};

} // namespace wf
