#pragma once
// The game-facing front of advertising. It runs the interstitial countdown
// (scaled game time, so slow motion slows it), offers an interstitial at the
// first finished level after the countdown expired — announced by a 2 s
// overlay, MAX first, AdMob second — re-shows the banner on every third
// finished level, debounces rewarded requests for 0.5 s and asks for an
// app-open ad whenever the app returns to the foreground, except on the
// return from a full-screen ad.
//
// Invariant: the countdown never runs while an ad is ready (`_adReady`).
// Main thread only: the app-state notification, which may arrive on any
// thread, is handed to the game thread's queue before it touches anything.
#include <atomic>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/core/Enums.h"
#include "game/core/IProgressionReporter.h"
#include "services/startup/BaseThirdPartyManager.h"
#include "services/sdk/IMaxSdk.h"
#include "services/sdk/IMobileAds.h"
#include "services/sdk/Signal.h"

namespace wf {

class AppOpenAdCaller;

class AdsCaller : public BaseThirdPartyManager, public IProgressionReporter {
public:
    // Designer-set.
    Ref<AppOpenAdCaller> appOpen;
    // The overlay that carries AdsUI; inactive except while an interstitial is announced.
    Ref<GameObject> adsUI;
    // Seconds of game time left on the countdown; replaced at start-up. A
    // double, like the engine's clock: summing float frame times into a float
    // drifts by a frame over 30 s at 90 frames a second.
    double time = 30.0;
    // The countdown is running.
    bool startTimer = false;
    // Seconds between interstitials, and before the first; replaced at start-up.
    float adDelayNormal = 30.0f;
    float adDelayFirst = 30.0f;

    // Finished levels counted towards re-showing the banner (0..2).
    int levelCounter = 0;

    static inline AdsCaller* Instance = nullptr;
    // A full-screen ad has been shown, so the next foreground is the return from it.
    static inline std::atomic<bool> IsInterstitialAdPresent{false};

    void OnCreated() override;
    Task<void> Initialize() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    // A player's run begins: the countdown starts (the first ad's delay until
    // one has been shown) and the banner shows.
    void OnPlayStarted() override;

    void StartAdTimer(float interval);
    void EndAdTimer();
    void ShowTimerAd();
    void ShowBanner();
    // Hides only a banner that was shown; the flag stays set.
    void HideBanner();
    // Takes the delays remote configuration has published by now.
    void AssignTimerValuesBasedOnCampaign();

    bool IsInterstitialAvailable();
    void ShowInterstitialAd();
    bool IsRewardedAvailable();
    void ShowRewardedAd();
    void SetRewardedBool();
    // Bound to UI controls that have nothing to do: the overlay closes itself
    // and the rectangle banner is not used by the game.
    void HideAdUI() {}
    void ShowRectBanner() {}
    void HideRectBanner() {}

    void CheckForLevelCompletion(GameState state);
    void OnSimpleInterstitialDismissedEvent(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void OnAppStateChanged(AppState state);

    bool IsAdReady() const { return _adReady; }

private:
    void HandleAppStateOnMainThread(AppState state);
    Routine RestartCountdownAfterAd();

    bool _adReady = false;
    bool _isRewardedAdCall = false;
    SignalConnection _interstitialHidden;
    SignalConnection _appStateChanged;
};

} // namespace wf
