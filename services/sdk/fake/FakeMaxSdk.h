/*
 * Gives a test one object that serves as the game's ad SDK and as the record of what the game
 * asked of it. The game drives it through the IMaxSdk overrides, while the test reads the public
 * fields, forces readiness and raises callbacks by ad unit id. Interstitial and rewarded readiness
 * are held apart under one mutex, and banners keep their own state by id.
 */
#pragma once
// Scriptable AppLovin MAX for tests. Every call is recorded; nothing happens
// by itself: the test raises each callback with Fire*, on the thread it
// chooses (FireOnThread). Readiness follows the callbacks the way MAX's does
// (loaded -> ready, shown -> not ready) and can be forced with Set*Ready.
#include <map>
#include <string>

#include "services/sdk/IMaxSdk.h"
#include "services/sdk/fake/FakeCallLog.h"

namespace wf {

class FakeMaxSdk : public IMaxSdk, public FakeCallLog {
public:
    // What the game set.
    std::string sdkKey;
    bool verboseLogging = false;
    // Starts false, so alone it cannot tell a refusal from an answer never given; read it together
    // with consentSet.
    bool hasUserConsent = false;
    bool consentSet = false;
    struct Banner {
        MaxBannerPosition position = MaxBannerPosition::TopLeft;
        MaxColor background;
        bool shown = false;
    };
    // Look ids up with find or count: operator[] on an unknown id adds a hidden top-left banner,
    // and a later check would then see it.
    std::map<std::string, Banner> banners;

    void SetSdkKey(const std::string& key) override;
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

    void SetInterstitialReady(const std::string& adUnitId, bool ready);
    void SetRewardedReady(const std::string& adUnitId, bool ready);

    void FireSdkInitialized();
    void FireInterstitialLoaded(const std::string& adUnitId, MaxAdInfo info = {});
    void FireInterstitialLoadFailed(const std::string& adUnitId, MaxErrorInfo error);
    void FireInterstitialFailedToDisplay(const std::string& adUnitId, MaxErrorInfo error, MaxAdInfo info = {});
    void FireInterstitialHidden(const std::string& adUnitId, MaxAdInfo info = {});
    // The revenue callbacks have no default info, unlike the loaded and hidden ones, so a test
    // must state what was paid.
    void FireInterstitialRevenuePaid(const std::string& adUnitId, MaxAdInfo info);
    void FireRewardedLoaded(const std::string& adUnitId, MaxAdInfo info = {});
    void FireRewardedLoadFailed(const std::string& adUnitId, MaxErrorInfo error);
    void FireRewardedFailedToDisplay(const std::string& adUnitId, MaxErrorInfo error, MaxAdInfo info = {});
    void FireRewardedDisplayed(const std::string& adUnitId, MaxAdInfo info = {});
    void FireRewardedHidden(const std::string& adUnitId, MaxAdInfo info = {});
    void FireRewardedReceivedReward(const std::string& adUnitId, MaxReward reward, MaxAdInfo info = {});
    void FireRewardedRevenuePaid(const std::string& adUnitId, MaxAdInfo info);
    void FireBannerRevenuePaid(const std::string& adUnitId, MaxAdInfo info);

private:
    // Private, so a test reading the public fields cannot take it; read those once the calling
    // thread is done.
    std::mutex _stateMutex;
    std::map<std::string, bool> _interstitialReady;
    std::map<std::string, bool> _rewardedReady;
};

} // namespace wf
