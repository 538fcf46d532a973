/*
 * Decides when ads may appear and which network supplies them. Update runs a countdown that ends
 * by raising a ready flag; the next finished level spends the flag and opens the announcement
 * overlay if an interstitial is available. ShowInterstitialAd and ShowRewardedAd try AdsManager
 * first and AdmobManager second, and restart the countdown. Separately, a return to the foreground
 * shows an app-open ad unless a full-screen ad was the reason for leaving.
 */
#include "services/monetisation/AdsCaller.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "game/core/GameEvents.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/PrefsHandler.h"
#include "services/monetisation/AdmobManager.h"
#include "services/monetisation/AdsManager.h"
#include "services/monetisation/AppOpenAdCaller.h"
#include "services/sdk/ServiceSdks.h"

namespace wf {

// Invoke refers to AssignTimerValuesBasedOnCampaign and SetRewardedBool by these strings, so a
// rename has to change both places.
WF_COMPONENT(AdsCaller) {
    t.Field("appOpen", &AdsCaller::appOpen);
    t.Field("adsUI", &AdsCaller::adsUI);
    t.Field("time", &AdsCaller::time);
    t.Field("startTimer", &AdsCaller::startTimer);
    t.Field("adDelayNormal", &AdsCaller::adDelayNormal);
    t.Field("adDelayFirst", &AdsCaller::adDelayFirst);
    t.Method("StartAdTimer", &AdsCaller::StartAdTimer);
    t.Method("EndAdTimer", &AdsCaller::EndAdTimer);
    t.Method("ShowTimerAd", &AdsCaller::ShowTimerAd);
    t.Method("ShowBanner", &AdsCaller::ShowBanner);
    t.Method("HideBanner", &AdsCaller::HideBanner);
    t.Method("AssignTimerValuesBasedOnCampaign", &AdsCaller::AssignTimerValuesBasedOnCampaign);
    t.Method("ShowInterstitialAd", &AdsCaller::ShowInterstitialAd);
    t.Method("ShowRewardedAd", &AdsCaller::ShowRewardedAd);
    t.Method("SetRewardedBool", &AdsCaller::SetRewardedBool);
    t.Method("HideAdUI", &AdsCaller::HideAdUI);
    t.Method("ShowRectBanner", &AdsCaller::ShowRectBanner);
    t.Method("HideRectBanner", &AdsCaller::HideRectBanner);
}

void AdsCaller::OnCreated() {
    BaseThirdPartyManager::OnCreated();
    Instance = this;
    IProgressionReporter::Register(this);
}

void AdsCaller::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    // Pairs with Register in OnCreated; the reporter was given a raw pointer to this object, which
    // must not remain there after destruction.
    IProgressionReporter::Unregister(this);
}

void AdsCaller::OnPlayStarted() {
    // A missing entry reads as 0, so a new player gets adDelayFirst; once the stored value is 1,
    // adDelayNormal applies.
    const bool shownFirst = PlayerPrefs::GetInt("ShownFirst", 0) == 1;
    StartAdTimer(shownFirst ? adDelayNormal : adDelayFirst);
    ShowBanner();
}

Task<void> AdsCaller::Initialize() {
    // Remote configuration has these 2 s to publish its delays.
    Invoke("AssignTimerValuesBasedOnCampaign", 2.0f);
    // The wait ends when AssignTimerValuesBasedOnCampaign reports completion, so this start-up
    // step takes about two seconds.
    co_await AwaitCompletion();
}

void AdsCaller::AssignTimerValuesBasedOnCampaign() {
    adDelayNormal = static_cast<float>(PrefsHandler::TimerAmount);
    time = adDelayNormal;
    adDelayFirst = static_cast<float>(PrefsHandler::FirstInterTimer);
    OnInitializationComplete("Ads Caller");
}

void AdsCaller::OnEnable() {
    // The handlers capture this directly, so OnDisable has to undo all three subscriptions made
    // here.
    _interstitialHidden = ServiceSdks::Max().Events().OnInterstitialHidden.Connect(
        [this](const std::string& id, const MaxAdInfo& info) { OnSimpleInterstitialDismissedEvent(id, info); });
    GameEvents::GameStateChanged.Listen({this, &AdsCaller::CheckForLevelCompletion});
    _appStateChanged = ServiceSdks::MobileAds().AppStateChanged().Connect([this](AppState s) { OnAppStateChanged(s); });
}

void AdsCaller::OnDisable() {
    _interstitialHidden.Disconnect();
    GameEvents::GameStateChanged.Remove({this, &AdsCaller::CheckForLevelCompletion});
    _appStateChanged.Disconnect();
}

void AdsCaller::Update() {
    // The countdown also rests while a ready flag is waiting to be spent, so ad chances do not
    // pile up over a long level.
    if (!startTimer || _adReady) return;
    time -= Time::DeltaTime();
    if (time <= TimeEpsilon) {
        startTimer = false;
        _adReady = true;
    }
}

// Sets only the time and the switch. If the ready flag is still up, Update does not count until it
// has been spent.
void AdsCaller::StartAdTimer(float interval) {
    time = interval;
    startTimer = true;
}

// The remaining time is kept, so setting startTimer again resumes the countdown where it stopped.
void AdsCaller::EndAdTimer() { startTimer = false; }

// Displays nothing itself: it stops the countdown and gives up a pending ad chance.
void AdsCaller::ShowTimerAd() {
    startTimer = false;
    _adReady = false;
}

void AdsCaller::ShowBanner() {
    PrefsHandler::IsBannerShowing = true;
    if (AdsManager::Instance) AdsManager::Instance->ShowBanner();
}

void AdsCaller::HideBanner() {
    if (PrefsHandler::IsBannerShowing && AdsManager::Instance) AdsManager::Instance->HideBanner();
}

void AdsCaller::CheckForLevelCompletion(GameState state) {
    if (state != GameState::LevelDone) return;
    levelCounter += 1;
    // Levels count 1, 2, 3; the third shows the banner and resets the counter to 0. This comes
    // before the ready test, so it does not depend on the interstitial countdown.
    if (levelCounter % 3 == 0) {
        levelCounter = 0;
        ShowBanner();
    }
    if (!_adReady) return;
    // The ready flag is spent even when no network has an ad: the countdown
    // stays stopped until something restarts it.
    _adReady = false;
    if (!IsInterstitialAvailable()) return;
    if (GameObject* overlay = adsUI.Get()) overlay->SetActive(true);
    else Log::Warning(GetGameObject().GetName(), ": AdsCaller: adsUI is not set; the interstitial is not announced");
}

bool AdsCaller::IsInterstitialAvailable() {
    // The order matters: AdMob is asked only when AdsManager has nothing, so a ready first network
    // causes no needless AdMob load.
    if (AdsManager::Instance && AdsManager::Instance->IsInterstitialReady()) return true;
    // Asking AdMob requests a new interstitial when it has none.
    return AdmobManager::Instance && AdmobManager::Instance->IsInterstitialReady();
}

void AdsCaller::ShowInterstitialAd() {
    Log::Info("Ads Caller: Show interstitial Ad ");
    // Readiness is asked again because this runs separately from the level check that opened the
    // overlay, and the ad may have changed since. If neither network is ready, the countdown is
    // left as it is.
    if (AdsManager::Instance && AdsManager::Instance->IsInterstitialReady()) {
        Log::Info("Ads Manager : Show interstitial Ad is Ready");
        time = adDelayNormal;
        startTimer = true;
        AdsManager::Instance->ShowInterstitial();
    } else if (AdmobManager::Instance && AdmobManager::Instance->IsInterstitialReady()) {
        Log::Info("AdMob: Show interstitial Ad is Ready");
        time = adDelayNormal;
        startTimer = true;
        AdmobManager::Instance->ShowInterstitial();
    }
}

bool AdsCaller::IsRewardedAvailable() {
    if (AdsManager::Instance && AdsManager::Instance->IsRewardedAdAvailable()) return true;
    return AdmobManager::Instance && AdmobManager::Instance->IsRewardedAdReady();
}

void AdsCaller::ShowRewardedAd() {
    // Repeated taps are ignored until SetRewardedBool lowers the flag half a second later.
    if (_isRewardedAdCall) return;
    _isRewardedAdCall = true;
    Invoke("SetRewardedBool", 0.5f);
    // Every accepted request restarts the countdown, shown or not.
    time = adDelayNormal;
    startTimer = true;
    if (!IsRewardedAvailable()) return;
    // AdsManager is tested again to choose the network, because IsRewardedAvailable says only that
    // one of the two has an ad.
    if (AdsManager::Instance && AdsManager::Instance->IsRewardedAdAvailable()) AdsManager::Instance->ShowRewardedAd();
    else if (AdmobManager::Instance) AdmobManager::Instance->ShowRewardedAd();
}

void AdsCaller::SetRewardedBool() { _isRewardedAdCall = false; }

void AdsCaller::OnSimpleInterstitialDismissedEvent(const std::string&, const MaxAdInfo&) {
    StartRoutine(RestartCountdownAfterAd(), "RestartCountdownAfterAd");
}

Routine AdsCaller::RestartCountdownAfterAd() {
    // Real time: a game left in slow motion must not hold the countdown.
    co_await WaitForSecondsRealtime{1.0f};
    // Only the switch is set; the countdown goes on from whatever time holds.
    startTimer = true;
}

void AdsCaller::OnAppStateChanged(AppState state) {
    // The posted work carries a Ref rather than this, so an AdsCaller destroyed before the main
    // thread gets to it is skipped.
    Ref<AdsCaller> self(this);
    MainThread::Post([self, state] {
        if (AdsCaller* caller = self.Get()) caller->HandleAppStateOnMainThread(state);
    });
}

void AdsCaller::HandleAppStateOnMainThread(AppState state) {
    if (state != AppState::Foreground) return;
    // The return from a full-screen ad is not a return to the app.
    if (IsInterstitialAdPresent.exchange(false)) return;
    if (AppOpenAdCaller* caller = appOpen.Get()) caller->ShowAppOpenAd();
    else Log::Warning(GetGameObject().GetName(), ": AdsCaller: appOpen is not set; no app-open ad on return");
}

} // namespace wf
