/*
 * Loads, shows and tears down AdMob interstitial, rewarded and banner ads. LoadAds requests the
 * two full-screen ads; a load result arrives through a callback bound to the guard, which stores
 * the ad and connects its events, and closing the ad requests the next one. Banners are built on
 * request, and their load events set the ready flags that the show methods consult. Paid events go
 * through SendPaidEvent to the analytics manager. Public operations call one another with the
 * guard's lock held, so that lock must allow the same thread to take it again.
 */
#include "services/monetisation/AdmobManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/reflect/Reflect.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/monetisation/AdsCaller.h"
#include "services/monetisation/AppOpenAdCaller.h"
#include "services/sdk/ServiceSdks.h"
#include "services/sdk/ServiceSettings.h"

namespace wf {

// Registers the ad-unit ids, the app-open reference, the banner controls and ShowRewardedAd under
// fixed names. The interstitial operations are not registered; C++ code calls them directly.
WF_COMPONENT(AdmobManager) {
    t.Field("bannerID", &AdmobManager::bannerID);
    t.Field("rectBannerID", &AdmobManager::rectBannerID);
    t.Field("interstitialAdID", &AdmobManager::interstitialAdID);
    t.Field("rewardedAdID", &AdmobManager::rewardedAdID);
    t.Field("appOpenAdCaller", &AdmobManager::appOpenAdCaller);
    t.Method("RequestBanner", &AdmobManager::RequestBanner);
    t.Method("ShowBanner", &AdmobManager::ShowBanner);
    t.Method("HideBanner", &AdmobManager::HideBanner);
    t.Method("DestroyBanner", &AdmobManager::DestroyBanner);
    t.Method("RequestRectBanner", &AdmobManager::RequestRectBanner);
    t.Method("ShowRectBanner", &AdmobManager::ShowRectBanner);
    t.Method("HideRectBanner", &AdmobManager::HideRectBanner);
    t.Method("DestroyRectBanner", &AdmobManager::DestroyRectBanner);
    t.Method("ShowRewardedAd", &AdmobManager::ShowRewardedAd);
}

namespace {

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// A value already in the field wins; the setting only fills a gap.
void FillFromSettings(std::string& field, const std::string& setting) {
    if (field.empty()) field = setting;
}

} // namespace

std::string AdmobManager::UserStr() { return ServiceSettings::Current().admob.requestKeyword; }

AdRequest AdmobManager::CreateAdRequest() {
    AdRequest request;
    // An empty keyword is left out altogether, so the request then carries an empty list rather
    // than a blank entry.
    if (const std::string keyword = UserStr(); !keyword.empty()) request.keywords.push_back(keyword);
    return request;
}

void AdmobManager::PrintStatus(const std::string& msg) {
    // While no analytics manager exists, the line goes straight to the log instead.
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->ShowLogs(msg);
    else Log::Info(msg);
}

// The lambda copies its values because it may run after the callback has returned, when the
// references passed in are no longer valid.
void AdmobManager::SendPaidEvent(const AdValue& adValue, AppmetricaAnalytics::AdFormat adFormat,
                                 const std::string& adUnit, const std::optional<std::string>&) {
    // Paid callbacks come on AdMob's threads; the analytics manager lives and
    // dies on the game thread, so it is looked up there.
    MainThread::RunOrPost([adValue, adFormat, adUnit] {
        if (AnalyticsManager::Instance) AnalyticsManager::Instance->RevReport_Admob(adValue, adFormat, adUnit);
    });
}

void AdmobManager::OnCreated() {
    BaseThirdPartyManager::OnCreated();
    Instance = this;
    const ServiceSettings::Admob& settings = ServiceSettings::Current().admob;
    // The ids are settled here, ahead of LoadAds and the banner requests, which read the fields
    // without falling back to the settings themselves.
    FillFromSettings(bannerID, settings.bannerId);
    FillFromSettings(rectBannerID, settings.rectBannerId);
    FillFromSettings(interstitialAdID, settings.interstitialId);
    FillFromSettings(rewardedAdID, settings.rewardedId);
}

void AdmobManager::OnDestroy() {
    // If another instance has since taken the static pointer, it must not be cleared on that
    // instance's behalf.
    if (Instance == this) Instance = nullptr;
    // Callbacks still on their way from AdMob are cut off here, before the members they use are
    // destroyed.
    _guard.Close();
}

// Completion is reported at once, without waiting for an ad: start-up needs only the object to
// exist, and loading waits for LoadAds. DontDestroyOnLoad keeps the adapter, and the ads it holds,
// across scene changes.
Task<void> AdmobManager::Initialize() {
    DontDestroyOnLoad(GetGameObject());
    ServiceSdks::GameAnalytics().Initialize();
    OnInitializationComplete("Admob Manager");
    co_await AwaitCompletion();
}

void AdmobManager::LoadAds() {
    {
        // The inner scope releases the lock once the flag is set. The two requests below take it
        // for themselves, and InitAppOpen is called without it.
        auto lock = _guard.Lock();
        // Called once the AdMob service reports itself up: from now on a
        // rewarded ad may be shown.
        _isAdmobInitialized = true;
    }
    CreateInterstitial();
    RequestRewarded();
    if (AppOpenAdCaller* caller = appOpenAdCaller.Get()) caller->InitAppOpen();
    else Log::Warning(GetGameObject().GetName(), ": AdmobManager: appOpenAdCaller is not set; no app-open ads");
}

// ---- interstitial --------------------------------------------------------------

void AdmobManager::CreateInterstitial() {
    auto lock = _guard.Lock();
    PrintStatus("Admob RequestInterstitial");
    // The old ad is destroyed but the pointer stays set until a load succeeds. Code that shows the
    // ad must therefore ask CanShowAd and not rely on a null test.
    if (_interstitialAd) _interstitialAd->Destroy();
    // The result comes back through the guard, so OnInterstitialLoaded already runs under the lock
    // and needs none of its own.
    ServiceSdks::MobileAds().LoadInterstitialAd(
        interstitialAdID, CreateAdRequest(),
        _guard.Bind([](AdmobManager& self, std::shared_ptr<IInterstitialAd> ad, std::optional<LoadAdError> error) {
            self.OnInterstitialLoaded(std::move(ad), std::move(error));
        }));
}

void AdmobManager::OnInterstitialLoaded(std::shared_ptr<IInterstitialAd> ad, std::optional<LoadAdError> error) {
    // A load can fail in two ways: with an error, or with neither an error nor an ad. Both return
    // before the stored ad and its connections are touched, and neither starts another load from
    // here.
    if (error) {
        PrintStatus("Interstitial ad failed to load with error: " + error->message);
        return;
    }
    if (!ad) {
        PrintStatus("Interstitial ad failed to load.");
        return;
    }
    PrintStatus("Interstitial ad loaded.");
    _interstitialAd = ad;
    // The connections belong to the ad just replaced and go before the new ones are added, so the
    // list describes one ad only. clear() guarantees an empty vector, since a moved-from one has
    // unspecified contents.
    CallbackGuard<AdmobManager>::Retire(std::move(_interstitialConnections));
    _interstitialConnections.clear();
    _interstitialConnections.push_back(ad->OnAdFullScreenContentClosed.Connect(_guard.Bind([](AdmobManager& self) {
        PrintStatus("Interstitial ad closed.");
        // Closing an ad starts loading the next, so one is usually waiting by the time it is
        // wanted.
        self.CreateInterstitial();
    })));
    // A failed show is only logged; the next IsInterstitialReady that finds the ad unusable
    // requests a new one.
    _interstitialConnections.push_back(
        ad->OnAdFullScreenContentFailed.Connect(_guard.Bind([](AdmobManager&, const AdError& e) {
            PrintStatus("Interstitial ad failed to show with error: " + e.message);
        })));
    _interstitialConnections.push_back(ad->OnAdPaid.Connect(_guard.Bind([](AdmobManager& self, const AdValue& value) {
        SendPaidEvent(value, AppmetricaAnalytics::AdFormat::Interstitial, self.interstitialAdID, std::nullopt);
    })));
}

// This is more than a query: a false answer has already destroyed the held ad, if there was one,
// and begun a new load. Callers that only want to look should expect that effect.
bool AdmobManager::IsInterstitialReady() {
    auto lock = _guard.Lock();
    if (_interstitialAd && _interstitialAd->CanShowAd()) return true;
    CreateInterstitial();
    return false;
}

void AdmobManager::ShowInterstitial() {
    auto lock = _guard.Lock();
    PrintStatus("Admob Show Interstitial Low");
    // The lock is held from this test through Show, so no callback can swap the ad in between, and
    // a true answer means the pointer is not null.
    if (IsInterstitialReady()) {
        // Set before Show, because the ad can send the app to the background. AdsCaller clears the
        // flag on the next return to the foreground and skips the app-open ad that time.
        AdsCaller::IsInterstitialAdPresent = true;
        _interstitialAd->Show();
        if (AnalyticsManager::Instance) AnalyticsManager::Instance->SendShowingInterAdmobEvent();
    } else {
        PrintStatus("Interstitial Failed");
        if (AnalyticsManager::Instance) AnalyticsManager::Instance->SendFailedInterEvent();
    }
}

// ---- rewarded ------------------------------------------------------------------

void AdmobManager::RequestRewarded() {
    auto lock = _guard.Lock();
    PrintStatus("Admob RequestRewarded");
    // The held rewarded ad is not destroyed here, unlike the interstitial; it stays in place until
    // OnRewardedLoaded stores a successor.
    ServiceSdks::MobileAds().LoadRewardedAd(
        rewardedAdID, CreateAdRequest(),
        _guard.Bind([](AdmobManager& self, std::shared_ptr<IRewardedAd> ad, std::optional<LoadAdError> error) {
            self.OnRewardedLoaded(std::move(ad), std::move(error));
        }));
}

void AdmobManager::OnRewardedLoaded(std::shared_ptr<IRewardedAd> ad, std::optional<LoadAdError> error) {
    // As with interstitials, either kind of failure leaves the previous ad and its connections as
    // they were.
    if (error) {
        PrintStatus("Rewarded ad failed to load with error: " + error->message);
        return;
    }
    if (!ad) {
        PrintStatus("Rewarded ad failed to load.");
        return;
    }
    PrintStatus("Rewarded ad loaded.");
    _rewardedAd = ad;
    CallbackGuard<AdmobManager>::Retire(std::move(_rewardedConnections));
    _rewardedConnections.clear();
    _rewardedConnections.push_back(ad->OnAdFullScreenContentClosed.Connect(_guard.Bind([](AdmobManager& self) {
        // The next rewarded ad is requested as soon as this one closes.
        self.RequestRewarded();
        PrintStatus("Rewarded ad closed.");
    })));
    _rewardedConnections.push_back(ad->OnAdFullScreenContentFailed.Connect(_guard.Bind([](AdmobManager&, const AdError& e) {
        PrintStatus("Rewarded ad failed to show with error: " + e.message);
    })));
    _rewardedConnections.push_back(ad->OnAdPaid.Connect(_guard.Bind([](AdmobManager& self, const AdValue& value) {
        SendPaidEvent(value, AppmetricaAnalytics::AdFormat::Rewarded, self.rewardedAdID, std::nullopt);
    })));
}

bool AdmobManager::IsRewardedAdReady() {
    auto lock = _guard.Lock();
    // A plain query: unlike IsInterstitialReady, a false answer starts no load.
    return _rewardedAd && _rewardedAd->CanShowAd();
}

void AdmobManager::ShowRewardedAd() {
    auto lock = _guard.Lock();
    // Before LoadAds has run, the call ends with a status line and sends no failure event to
    // analytics.
    if (!_isAdmobInitialized) {
        PrintStatus("No Video Ad Available");
        return;
    }
    const bool canShow = _rewardedAd && _rewardedAd->CanShowAd();
    PrintStatus(std::string("Admob ShowRewardedAd:") + TrueFalse(canShow));
    if (canShow) {
        // Rewarded ads share the interstitial flag, since returning from either must not bring up
        // an app-open ad.
        AdsCaller::IsInterstitialAdPresent = true;
        if (AnalyticsManager::Instance) AnalyticsManager::Instance->SendShowingRewardedAdmobEvent();
        // The game grants nothing for a watched ad.
        _rewardedAd->Show([](AdReward) {});
    } else {
        PrintStatus("Rewarded Failed");
        if (AnalyticsManager::Instance) AnalyticsManager::Instance->SendFailedRewardedEvent();
    }
}

// ---- banners -------------------------------------------------------------------

void AdmobManager::RequestBanner() {
    auto lock = _guard.Lock();
    PrintStatus("Admob RequestBanner");
    if (_banner) _banner->Destroy();
    IMobileAds& ads = ServiceSdks::MobileAds();
    const ScreenMetrics screen = ServiceSdks::Screen();
    // The safe area leaves out notches and rounded edges; when it is reported as zero, the full
    // screen width is used.
    const float pixels = screen.safeAreaWidth > 0 ? screen.safeAreaWidth : static_cast<float>(screen.width);
    const float scale = ads.GetDeviceScale();
    // AdMob wants the width in density-independent units: 1080 pixels at scale 3 give 360, and at
    // scale 2.75 the result 392.7 is cut to 392. A scale of zero or less counts as 1, which avoids
    // dividing by zero.
    const int width = static_cast<int>(pixels / (scale > 0 ? scale : 1.0f));
    _rectangleAdSize = ads.GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(width);
    _banner = ads.CreateBannerView(bannerID, _rectangleAdSize, AdPosition::Top);
    CallbackGuard<AdmobManager>::Retire(std::move(_bannerConnections));
    _bannerConnections.clear();
    // The handlers are connected before LoadAd at the end, so a quick result cannot arrive
    // unheard.
    _bannerConnections.push_back(_banner->OnBannerAdLoaded.Connect(_guard.Bind([](AdmobManager& self) {
        PrintStatus("Banner ad loaded.");
        self._isBannerReady = true;
    })));
    _bannerConnections.push_back(_banner->OnBannerAdLoadFailed.Connect(_guard.Bind([](AdmobManager& self, const LoadAdError& e) {
        PrintStatus("Banner ad failed to load with error: " + e.message);
        self._isBannerReady = false;
    })));
    _bannerConnections.push_back(_banner->OnAdPaid.Connect(_guard.Bind([](AdmobManager& self, const AdValue& value) {
        SendPaidEvent(value, AppmetricaAnalytics::AdFormat::Banner, self.bannerID, std::nullopt);
    })));
    _banner->LoadAd(CreateAdRequest());
}

void AdmobManager::ShowBanner() {
    auto lock = _guard.Lock();
    PrintStatus(std::string("Admob ShowBanner:") + TrueFalse(_isBannerReady));
    // Only a loaded view is shown. Otherwise the view is discarded and a new one requested, and
    // this call does not invoke Show on it.
    if (_isBannerReady && _banner) {
        _banner->Show();
        return;
    }
    DestroyBanner();
    _isBannerReady = false;
    RequestBanner();
}

void AdmobManager::HideBanner() {
    auto lock = _guard.Lock();
    PrintStatus("Admob HideBanner");
    if (_banner) _banner->Hide();
}

void AdmobManager::DestroyBanner() {
    auto lock = _guard.Lock();
    PrintStatus("Admob DestroyBanner");
    // Cleared even when there is no view, so the flag cannot claim a banner that does not exist. A
    // second call does no more than log and clear it again.
    _isBannerReady = false;
    if (_banner) {
        _banner->Destroy();
        // Dropping the pointer keeps HideBanner and RequestBanner from calling into a destroyed
        // view.
        _banner.reset();
        CallbackGuard<AdmobManager>::Retire(std::move(_bannerConnections));
        _bannerConnections.clear();
    }
}

bool AdmobManager::IsBannerReady() {
    // The flag is written by load callbacks, possibly on another thread, so even reading it takes
    // the lock.
    auto lock = _guard.Lock();
    return _isBannerReady;
}

AdSize AdmobManager::GetRectangleAdSize() {
    auto lock = _guard.Lock();
    return _rectangleAdSize;
}

void AdmobManager::RequestRectBanner() {
    auto lock = _guard.Lock();
    // With a rectangle already loaded, the request becomes a show and no second view is created.
    if (_isRectBannerReady) {
        ShowRectBanner();
        return;
    }
    PrintStatus("Admob RequestRectBanner");
    // A view still loading is replaced, not left behind to appear later.
    if (_rectBanner) _rectBanner->Destroy();
    // This banner has a fixed size, so it needs none of the width calculation used for the top
    // one.
    _rectBanner = ServiceSdks::MobileAds().CreateBannerView(rectBannerID, AdSize::MediumRectangle(), AdPosition::BottomLeft);
    CallbackGuard<AdmobManager>::Retire(std::move(_rectBannerConnections));
    _rectBannerConnections.clear();
    _rectBannerConnections.push_back(_rectBanner->OnBannerAdLoaded.Connect(_guard.Bind([](AdmobManager& self) {
        PrintStatus("RectBanner ad loaded.");
        self._isRectBannerReady = true;
    })));
    _rectBannerConnections.push_back(
        _rectBanner->OnBannerAdLoadFailed.Connect(_guard.Bind([](AdmobManager& self, const LoadAdError& e) {
            PrintStatus("RectBanner ad failed to load with error: " + e.message);
            self._isRectBannerReady = false;
        })));
    _rectBannerConnections.push_back(_rectBanner->OnAdPaid.Connect(_guard.Bind([](AdmobManager& self, const AdValue& value) {
        SendPaidEvent(value, AppmetricaAnalytics::AdFormat::MREC, self.rectBannerID, std::nullopt);
    })));
    _rectBanner->LoadAd(CreateAdRequest());
}

void AdmobManager::ShowRectBanner() {
    auto lock = _guard.Lock();
    PrintStatus(std::string("Admob ShowRectBanner:") + TrueFalse(_isRectBannerReady));
    // Unlike ShowBanner, this requests nothing when no rectangle is ready; the caller has to use
    // RequestRectBanner for that.
    if (_isRectBannerReady && _rectBanner) _rectBanner->Show();
}

void AdmobManager::HideRectBanner() {
    auto lock = _guard.Lock();
    PrintStatus("Admob HideRectBanner");
    if (_rectBanner) _rectBanner->Hide();
}

void AdmobManager::DestroyRectBanner() {
    auto lock = _guard.Lock();
    PrintStatus("Admob DestroyRectBanner");
    // With the flag down, the next RequestRectBanner builds a new view instead of trying to show
    // this one.
    _isRectBannerReady = false;
    if (_rectBanner) {
        _rectBanner->Destroy();
        _rectBanner.reset();
        CallbackGuard<AdmobManager>::Retire(std::move(_rectBannerConnections));
        _rectBannerConnections.clear();
    }
}

bool AdmobManager::IsRectBannerReady() {
    auto lock = _guard.Lock();
    return _isRectBannerReady;
}

} // namespace wf
