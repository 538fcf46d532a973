/*
 * Plays the ad SDK in two halves. Calls from the game are logged and change simple state, such as
 * readiness, banners and consent, but raise no events; the Fire methods raise them on the calling
 * thread when the test says. Readiness links the halves: a load event sets it, a failed load or a
 * show clears it, and the game reads it back through the ready queries.
 */
#include "services/sdk/fake/FakeMaxSdk.h"

namespace wf {
namespace {

std::string Flag(bool b) { return b ? "true" : "false"; }

} // namespace

void FakeMaxSdk::SetSdkKey(const std::string& key) {
    Record("SetSdkKey", {key});
    sdkKey = key;
}
void FakeMaxSdk::SetVerboseLogging(bool enabled) {
    Record("SetVerboseLogging", {Flag(enabled)});
    verboseLogging = enabled;
}
void FakeMaxSdk::SetHasUserConsent(bool hasConsent) {
    Record("SetHasUserConsent", {Flag(hasConsent)});
    hasUserConsent = hasConsent;
    // Tells a refusal apart from consent never having been passed on, since both could leave
    // `hasUserConsent` false.
    consentSet = true;
}
// Only logged: initialization completes when the test calls FireSdkInitialized.
void FakeMaxSdk::InitializeSdk() { Record("InitializeSdk"); }

// Asking for a load does not make the ad ready; FireInterstitialLoaded or SetInterstitialReady
// does.
void FakeMaxSdk::LoadInterstitial(const std::string& adUnitId) { Record("LoadInterstitial", {adUnitId}); }
bool FakeMaxSdk::IsInterstitialReady(const std::string& adUnitId) {
    Record("IsInterstitialReady", {adUnitId});
    std::lock_guard lock(_stateMutex);
    return _interstitialReady[adUnitId];
}
void FakeMaxSdk::ShowInterstitial(const std::string& adUnitId) {
    Record("ShowInterstitial", {adUnitId});
    std::lock_guard lock(_stateMutex);
    // Showing uses the ad up: the next ready query is false until another load is fired or the
    // test sets readiness. Showing is not refused when no ad is ready, so a test checks that
    // through the log.
    _interstitialReady[adUnitId] = false;
}

void FakeMaxSdk::LoadRewardedAd(const std::string& adUnitId) { Record("LoadRewardedAd", {adUnitId}); }
bool FakeMaxSdk::IsRewardedAdReady(const std::string& adUnitId) {
    Record("IsRewardedAdReady", {adUnitId});
    std::lock_guard lock(_stateMutex);
    return _rewardedReady[adUnitId];
}
void FakeMaxSdk::ShowRewardedAd(const std::string& adUnitId) {
    Record("ShowRewardedAd", {adUnitId});
    std::lock_guard lock(_stateMutex);
    // As with interstitials, the ad is spent at the show, before any displayed, reward or hidden
    // event.
    _rewardedReady[adUnitId] = false;
}

void FakeMaxSdk::CreateBanner(const std::string& adUnitId, MaxBannerPosition position) {
    // The position is logged as its enum number, because log arguments are text.
    Record("CreateBanner", {adUnitId, std::to_string(static_cast<int>(position))});
    // Sets the position alone: creating a banner does not show it, and creating it again keeps its
    // background and shown state.
    banners[adUnitId].position = position;
}
void FakeMaxSdk::SetBannerBackgroundColor(const std::string& adUnitId, MaxColor color) {
    // The color is left out of the log and is found in the banner's entry.
    Record("SetBannerBackgroundColor", {adUnitId});
    banners[adUnitId].background = color;
}
void FakeMaxSdk::ShowBanner(const std::string& adUnitId) {
    Record("ShowBanner", {adUnitId});
    banners[adUnitId].shown = true;
}
void FakeMaxSdk::HideBanner(const std::string& adUnitId) {
    Record("HideBanner", {adUnitId});
    banners[adUnitId].shown = false;
}

// Changes readiness without an event or a log entry, for tests that need only the state.
void FakeMaxSdk::SetInterstitialReady(const std::string& adUnitId, bool ready) {
    std::lock_guard lock(_stateMutex);
    _interstitialReady[adUnitId] = ready;
}
void FakeMaxSdk::SetRewardedReady(const std::string& adUnitId, bool ready) {
    std::lock_guard lock(_stateMutex);
    _rewardedReady[adUnitId] = ready;
}

void FakeMaxSdk::FireSdkInitialized() { _events.OnSdkInitialized.Emit(); }
void FakeMaxSdk::FireInterstitialLoaded(const std::string& adUnitId, MaxAdInfo info) {
    // Set before the event, so a handler that asks at once whether the ad is ready hears yes. The
    // lock is released again before Emit, which lets handlers show or query the ad.
    SetInterstitialReady(adUnitId, true);
    _events.OnInterstitialLoaded.Emit(adUnitId, info);
}
void FakeMaxSdk::FireInterstitialLoadFailed(const std::string& adUnitId, MaxErrorInfo error) {
    // Clears readiness even if an earlier load had set it, again before handlers run.
    SetInterstitialReady(adUnitId, false);
    _events.OnInterstitialLoadFailed.Emit(adUnitId, error);
}
void FakeMaxSdk::FireInterstitialFailedToDisplay(const std::string& adUnitId, MaxErrorInfo error, MaxAdInfo info) {
    // Readiness is untouched here; a preceding show has already cleared it.
    _events.OnInterstitialAdFailedToDisplay.Emit(adUnitId, error, info);
}
void FakeMaxSdk::FireInterstitialHidden(const std::string& adUnitId, MaxAdInfo info) {
    _events.OnInterstitialHidden.Emit(adUnitId, info);
}
void FakeMaxSdk::FireInterstitialRevenuePaid(const std::string& adUnitId, MaxAdInfo info) {
    _events.OnInterstitialRevenuePaid.Emit(adUnitId, info);
}
void FakeMaxSdk::FireRewardedLoaded(const std::string& adUnitId, MaxAdInfo info) {
    // Same order as for interstitials: ready first, then the event. The two kinds keep separate
    // readiness, so loading one never makes the other ready.
    SetRewardedReady(adUnitId, true);
    _events.OnRewardedAdLoaded.Emit(adUnitId, info);
}
void FakeMaxSdk::FireRewardedLoadFailed(const std::string& adUnitId, MaxErrorInfo error) {
    SetRewardedReady(adUnitId, false);
    _events.OnRewardedAdLoadFailed.Emit(adUnitId, error);
}
void FakeMaxSdk::FireRewardedFailedToDisplay(const std::string& adUnitId, MaxErrorInfo error, MaxAdInfo info) {
    _events.OnRewardedAdFailedToDisplay.Emit(adUnitId, error, info);
}
void FakeMaxSdk::FireRewardedDisplayed(const std::string& adUnitId, MaxAdInfo info) {
    _events.OnRewardedAdDisplayed.Emit(adUnitId, info);
}
void FakeMaxSdk::FireRewardedHidden(const std::string& adUnitId, MaxAdInfo info) {
    // Closing does not imply a reward. A test fires the reward event separately, before or after
    // this one, or not at all to play a player who left early.
    _events.OnRewardedAdHidden.Emit(adUnitId, info);
}
void FakeMaxSdk::FireRewardedReceivedReward(const std::string& adUnitId, MaxReward reward, MaxAdInfo info) {
    _events.OnRewardedAdReceivedReward.Emit(adUnitId, reward, info);
}
void FakeMaxSdk::FireRewardedRevenuePaid(const std::string& adUnitId, MaxAdInfo info) {
    // Raises only the payment event, so revenue can be tested without a load or a show.
    _events.OnRewardedAdRevenuePaid.Emit(adUnitId, info);
}
void FakeMaxSdk::FireBannerRevenuePaid(const std::string& adUnitId, MaxAdInfo info) {
    // Does not look at the banner's state: the event is raised even for a hidden banner or one
    // that was never created.
    _events.OnBannerAdRevenuePaid.Emit(adUnitId, info);
}

} // namespace wf
