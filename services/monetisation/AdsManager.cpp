/*
 * Runs the MAX ad network in a repeating cycle for interstitial and rewarded ads: load, show on
 * request, then load again once the ad is hidden or fails to display. OnCreated publishes the
 * instance and settles the ids, which must be final before InitializeMax, because later calls read
 * them straight from the fields. InitializeMax subscribes to the SDK's start event, and that
 * event's handler connects the ad callbacks, begins the first loads and creates the banner. Each
 * kind of ad keeps its own failure count, so trouble with one does not slow the other.
 */
#include "services/monetisation/AdsManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/monetisation/AdsCaller.h"
#include "services/sdk/ServiceSdks.h"
#include "services/sdk/ServiceSettings.h"

namespace wf {

// LoadInterstitial and LoadRewardedAd are also passed to Invoke as strings by the retry code, so
// the names registered here must stay equal to those strings.
WF_COMPONENT(AdsManager) {
    t.Field("maxSdkKey", &AdsManager::maxSdkKey);
    t.Field("interstitialAdUnitId", &AdsManager::interstitialAdUnitId);
    t.Field("rewardedAdUnitId", &AdsManager::rewardedAdUnitId);
    t.Field("bannerAdUnitId", &AdsManager::bannerAdUnitId);
    t.Method("LoadInterstitial", &AdsManager::LoadInterstitial);
    t.Method("LoadRewardedAd", &AdsManager::LoadRewardedAd);
    t.Method("ShowBanner", &AdsManager::ShowBanner);
    t.Method("HideBanner", &AdsManager::HideBanner);
}

namespace {

// Fills only an empty field, so a value set in the scene wins over the service settings. If both
// are empty the field stays empty.
void FillFromSettings(std::string& field, const std::string& setting) {
    if (field.empty()) field = setting;
}

} // namespace

void AdsManager::OnCreated() {
    BaseThirdPartyManager::OnCreated();
    Instance = this;
    // A static function that looks up Instance on each call, so analytics may still call it after
    // this object is gone; it then answers "unknown ad unit".
    AnalyticsManager::NameAdUnit = &AdsManager::NameOfAdUnit;
    const ServiceSettings::Max& settings = ServiceSettings::Current().max;
    FillFromSettings(maxSdkKey, settings.sdkKey);
    FillFromSettings(interstitialAdUnitId, settings.interstitialAdUnitId);
    FillFromSettings(rewardedAdUnitId, settings.rewardedAdUnitId);
    FillFromSettings(bannerAdUnitId, settings.bannerAdUnitId);
}

void AdsManager::OnDestroy() {
    // Only the published object withdraws itself. If a second manager has replaced the first,
    // destroying the first leaves the pointer to the second intact.
    if (Instance == this) Instance = nullptr;
}

Task<void> AdsManager::Initialize() {
    DontDestroyOnLoad(GetGameObject());
    // Completion is reported before the await, so this start-up step does not wait for MAX, which
    // UmpManager starts through Instance.
    OnInitializationComplete("Ads Manager");
    co_await AwaitCompletion();
}

void AdsManager::PrintStatus(const std::string& msg) {
    // Falls back to the general log while there is no analytics manager, so early status lines are
    // not lost with it.
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->ShowLogs(msg);
    else Log::Info(msg);
}

std::string AdsManager::NameOfAdUnit(const std::string& adUnitId) {
    const AdsManager* m = Instance;
    // An empty id is turned away first, because an unconfigured unit also has an empty field and
    // would otherwise match it.
    if (m && !adUnitId.empty()) {
        if (adUnitId == m->interstitialAdUnitId) return "interstitial";
        if (adUnitId == m->rewardedAdUnitId) return "rewarded";
        if (adUnitId == m->bannerAdUnitId) return "banner";
    }
    return "unknown ad unit";
}

float AdsManager::RetryDelaySeconds(int failures) {
    // ldexp(1.0, n) gives 2^n: 1 failure waits 2 s, 3 wait 8 s, and 30 or more wait 1073741824 s.
    // A float holds these powers of two exactly, so the cast loses nothing. A negative count is
    // treated as 0 and gives 1 s.
    return static_cast<float>(std::ldexp(1.0, std::clamp(failures, 0, 30)));
}

// Despite its name, isInitialized carries the personalisation decision: UmpManager passes
// isAdPersonalized, and it goes to MAX as the consent flag.
void AdsManager::InitializeMax(bool isInitialized, std::function<void(const std::string&)> onComplete) {
    IMaxSdk& max = ServiceSdks::Max();
    // The callback and the connection below are in place before InitializeSdk, so the start event
    // cannot arrive without a handler.
    _onMaxInitialized = std::move(onComplete);
    _sdkInitialized = max.Events().OnSdkInitialized.Connect([this] { OnMaxInitialized(); });
    if (maxSdkKey.empty()) Log::Warning("Ads Manager: the MAX SDK key is missing; MAX will not serve ads");
    max.SetSdkKey(maxSdkKey);
    max.SetVerboseLogging(AnalyticsManager::Instance ? AnalyticsManager::Instance->AreLogsEnabled() : Log::IsEnabled());
    max.SetHasUserConsent(isInitialized);
    max.InitializeSdk();
}

// The order matters: revenue handlers are connected before any ad is loaded, and completion is
// reported last, so whoever waits for it finds the loads requested and the banner created.
void AdsManager::OnMaxInitialized() {
    PrintStatus("MAX SDK Initialized");
    RegisterPaidAdEvent();
    InitializeInterstitialAd();
    InitializeRewardedAds();
    InitializeBannerAds();
    if (_onMaxInitialized) _onMaxInitialized("UmpManager");
}

void AdsManager::RegisterPaidAdEvent() {
    MaxSdkEvents& e = ServiceSdks::Max().Events();
    _interstitialPaid = e.OnInterstitialRevenuePaid.Connect(
        [this](const std::string& id, const MaxAdInfo& info) { MaxHandleInterstitialPaidEvent(id, info); });
    _rewardedPaid = e.OnRewardedAdRevenuePaid.Connect(
        [this](const std::string& id, const MaxAdInfo& info) { MaxHandleRewardedPaidEvent(id, info); });
    _bannerPaid = e.OnBannerAdRevenuePaid.Connect(
        [this](const std::string& id, const MaxAdInfo& info) { MaxHandleBannerPaidEvent(id, info); });
}

// ---- interstitial --------------------------------------------------------------

void AdsManager::InitializeInterstitialAd() {
    MaxSdkEvents& e = ServiceSdks::Max().Events();
    _interstitialLoaded = e.OnInterstitialLoaded.Connect(
        [this](const std::string& id, const MaxAdInfo& info) { OnInterstitialLoadedEvent(id, info); });
    _interstitialLoadFailed = e.OnInterstitialLoadFailed.Connect(
        [this](const std::string& id, const MaxErrorInfo& error) { OnInterstitialFailedEvent(id, error); });
    _interstitialDisplayFailed = e.OnInterstitialAdFailedToDisplay.Connect(
        [this](const std::string& id, const MaxErrorInfo& error, const MaxAdInfo& info) {
            InterstitialFailedToDisplayEvent(id, error, info);
        });
    _interstitialHidden = e.OnInterstitialHidden.Connect(
        [this](const std::string& id, const MaxAdInfo& info) { OnSimpleInterstitialDismissedEvent(id, info); });
    // Loads only after the handlers above are connected, so the result of the first load is not
    // missed.
    LoadInterstitial();
}

void AdsManager::LoadInterstitial() {
    ServiceSdks::Max().LoadInterstitial(interstitialAdUnitId);
    // The line once carried the ad-unit id; ids stay out of logs.
    PrintStatus("InterstitialAdUnitId");
}

void AdsManager::OnInterstitialLoadedEvent(const std::string&, const MaxAdInfo&) {
    PrintStatus("Interstitial loaded");
    // A success ends the run of failures, so the next failure waits 2 s again.
    _interstitialRetryAttempt = 0;
}

void AdsManager::OnInterstitialFailedEvent(const std::string&, const MaxErrorInfo& errorInfo) {
    PrintStatus("InterstitialAdUnitId");
    PrintStatus("Interstitial failed to load with error code: " + errorInfo.ToString());
    // The cap of 1048576 keeps the counter from overflowing; the delay stopped growing long
    // before, at 30 failures.
    _interstitialRetryAttempt = std::min(_interstitialRetryAttempt + 1, 1 << 20);
    // The counter is raised before the delay is computed, so the waits run 2, 4, 8 s and so on,
    // not from 1 s.
    Invoke("LoadInterstitial", RetryDelaySeconds(_interstitialRetryAttempt));
}

void AdsManager::InterstitialFailedToDisplayEvent(const std::string&, const MaxErrorInfo& errorInfo, const MaxAdInfo&) {
    PrintStatus("Interstitial failed to display with error code: " + errorInfo.ToString());
    // A display failure asks for a new ad at once and leaves the retry counter alone, which counts
    // failed loads only.
    LoadInterstitial();
}

void AdsManager::OnSimpleInterstitialDismissedEvent(const std::string&, const MaxAdInfo&) {
    PrintStatus("Interstitial dismissed");
    // An ad can be shown once, so its dismissal is the moment to fetch the next one.
    LoadInterstitial();
}

bool AdsManager::IsInterstitialReady() { return ServiceSdks::Max().IsInterstitialReady(interstitialAdUnitId); }

void AdsManager::ShowInterstitial() {
    // Set before the SDK call, so an app-state change caused by the ad's own screen already finds
    // the flag raised.
    AdsCaller::IsInterstitialAdPresent = true;
    ServiceSdks::Max().ShowInterstitial(interstitialAdUnitId);
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->SendShowingInterApplovinEvent();
}

// ---- rewarded ------------------------------------------------------------------

void AdsManager::InitializeRewardedAds() {
    MaxSdkEvents& e = ServiceSdks::Max().Events();
    _rewardedLoaded = e.OnRewardedAdLoaded.Connect(
        [this](const std::string& id, const MaxAdInfo& info) { OnRewardedAdLoadedEvent(id, info); });
    _rewardedLoadFailed = e.OnRewardedAdLoadFailed.Connect(
        [this](const std::string& id, const MaxErrorInfo& error) { OnRewardedAdFailedEvent(id, error); });
    _rewardedDisplayFailed = e.OnRewardedAdFailedToDisplay.Connect(
        [this](const std::string& id, const MaxErrorInfo& error, const MaxAdInfo& info) {
            OnRewardedAdFailedToDisplayEvent(id, error, info);
        });
    _rewardedDisplayed = e.OnRewardedAdDisplayed.Connect(
        [this](const std::string& id, const MaxAdInfo& info) { OnRewardedAdDisplayedEvent(id, info); });
    _rewardedHidden = e.OnRewardedAdHidden.Connect(
        [this](const std::string& id, const MaxAdInfo& info) { OnRewardedAdDismissedEvent(id, info); });
    _rewardedReward = e.OnRewardedAdReceivedReward.Connect(
        [this](const std::string& id, const MaxReward& reward, const MaxAdInfo& info) {
            OnRewardedAdReceivedRewardEvent(id, reward, info);
        });
    // As with the interstitial, the load comes after the connections so that its outcome reaches
    // them.
    LoadRewardedAd();
}

void AdsManager::LoadRewardedAd() { ServiceSdks::Max().LoadRewardedAd(rewardedAdUnitId); }

void AdsManager::OnRewardedAdLoadedEvent(const std::string&, const MaxAdInfo&) {
    PrintStatus("Rewarded ad loaded");
    _rewardedRetryAttempt = 0;
}

void AdsManager::OnRewardedAdFailedEvent(const std::string&, const MaxErrorInfo& errorInfo) {
    PrintStatus("Rewarded ad failed to load with error code: " + errorInfo.ToString());
    _rewardedRetryAttempt = std::min(_rewardedRetryAttempt + 1, 1 << 20);
    // Uses the rewarded counter, so three failed rewarded loads wait 8 s here while a first
    // interstitial failure still waits 2 s.
    Invoke("LoadRewardedAd", RetryDelaySeconds(_rewardedRetryAttempt));
}

void AdsManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const MaxErrorInfo& errorInfo, const MaxAdInfo&) {
    PrintStatus("Rewarded ad failed to display with error code: " + errorInfo.ToString());
    LoadRewardedAd();
}

void AdsManager::OnRewardedAdDisplayedEvent(const std::string&, const MaxAdInfo&) { PrintStatus("Rewarded ad displayed"); }

void AdsManager::OnRewardedAdDismissedEvent(const std::string&, const MaxAdInfo&) {
    PrintStatus("Rewarded ad dismissed");
    // The reload hangs on the ad being hidden, not on the reward, so an ad closed early is
    // replaced too.
    LoadRewardedAd();
}

void AdsManager::OnRewardedAdReceivedRewardEvent(const std::string&, const MaxReward&, const MaxAdInfo&) {
    // The game grants nothing for a watched ad.
    PrintStatus("Rewarded ad received reward");
}

bool AdsManager::IsRewardedAdAvailable() { return ServiceSdks::Max().IsRewardedAdReady(rewardedAdUnitId); }

void AdsManager::ShowRewardedAd() {
    // Rewarded ads raise the same flag as interstitials, whatever its name says, since the return
    // from either brings the app to the foreground.
    AdsCaller::IsInterstitialAdPresent = true;
    ServiceSdks::Max().ShowRewardedAd(rewardedAdUnitId);
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->SendShowingRewardedApplovinEvent();
}

// ---- revenue -------------------------------------------------------------------

// Each reports the configured id of its kind, whatever id the callback carries.
void AdsManager::MaxHandleInterstitialPaidEvent(const std::string&, const MaxAdInfo& adInfo) {
    // Without an analytics manager the impression is dropped, not queued for later.
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->RevReport_Max(interstitialAdUnitId, adInfo);
}
void AdsManager::MaxHandleRewardedPaidEvent(const std::string&, const MaxAdInfo& adInfo) {
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->RevReport_Max(rewardedAdUnitId, adInfo);
}
void AdsManager::MaxHandleBannerPaidEvent(const std::string&, const MaxAdInfo& adInfo) {
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->RevReport_Max(bannerAdUnitId, adInfo);
}

// ---- banner --------------------------------------------------------------------

void AdsManager::InitializeBannerAds() {
    PrintStatus("InitializeSimpleBannerAds Max");
    IMaxSdk& max = ServiceSdks::Max();
    // The banner must be created before ShowBanner or HideBanner can act on it, which is why this
    // runs as part of MAX start-up.
    max.CreateBanner(bannerAdUnitId, MaxBannerPosition::BottomCenter);
    // All four components are zero, so the background is fully transparent and the scene shows
    // around the ad.
    max.SetBannerBackgroundColor(bannerAdUnitId, MaxColor{0, 0, 0, 0});
}

void AdsManager::ShowBanner() { ServiceSdks::Max().ShowBanner(bannerAdUnitId); }
void AdsManager::HideBanner() { ServiceSdks::Max().HideBanner(bannerAdUnitId); }

} // namespace wf
