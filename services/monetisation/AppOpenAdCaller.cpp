/*
 * Turns each chance to show an app-open ad into either a display or a load, never both.
 * ShowAppOpenAd shows the held ad if it is still usable and otherwise requests one, which
 * OnAppOpenLoaded stores for a later chance. The ad, its expiry time and its signal connections
 * belong together and are replaced as a set.
 */
#include "services/monetisation/AppOpenAdCaller.h"

#include "engine/core/MainThread.h"
#include "engine/reflect/Reflect.h"
#include "game/core/PrefsData.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/monetisation/AdmobManager.h"
#include "services/monetisation/AdsCaller.h"
#include "services/sdk/ServiceSdks.h"
#include "services/sdk/ServiceSettings.h"

namespace wf {

WF_ENUM(ScreenOrientation) {
    t.Value("Portrait", ScreenOrientation::Portrait);
    t.Value("PortraitUpsideDown", ScreenOrientation::PortraitUpsideDown);
    t.Value("LandscapeLeft", ScreenOrientation::LandscapeLeft);
    t.Value("LandscapeRight", ScreenOrientation::LandscapeRight);
}

WF_COMPONENT(AppOpenAdCaller) {
    t.Field("appOpenID", &AppOpenAdCaller::appOpenID);
    t.Field("orientation", &AppOpenAdCaller::orientation);
    t.Method("InitAppOpen", &AppOpenAdCaller::InitAppOpen);
    t.Method("ShowAppOpenAd", &AppOpenAdCaller::ShowAppOpenAd);
}

void AppOpenAdCaller::Awake() {
    if (appOpenID.empty()) appOpenID = ServiceSettings::Current().admob.appOpenId;
}

void AppOpenAdCaller::OnDestroy() { _guard.Close(); }

AdRequest AppOpenAdCaller::CreateAdRequest() { return AdmobManager::CreateAdRequest(); }

void AppOpenAdCaller::InitAppOpen() { Invoke("ShowAppOpenAd", 3.0f); }

bool AppOpenAdCaller::IsAppOpenAdAvailable() {
    auto lock = _guard.Lock();
    // The comparison is strict, so an ad loaded at 10:00 can be shown until just before 16:00 and
    // is stale at 16:00 itself.
    return _appOpenAd && _appOpenAd->CanShowAd() && ServiceSdks::Now() < _appOpenExpireTime;
}

void AppOpenAdCaller::ShowAppOpenAd() {
    // On a fresh install the first call stores 1, the second requests an ad, and the third is the
    // earliest that can show one.
    if (PrefsData::IsFirstLaunch.Get() == 0) {
        // The first chance after installation only marks itself as passed.
        PrefsData::IsFirstLaunch.Set(1);
        return;
    }
    // Held across check and show, so a load callback cannot swap the ad in between. The methods
    // called below lock again, so the guard's lock must be re-entrant.
    auto lock = _guard.Lock();
    if (IsAppOpenAdAvailable()) {
        _appOpenAd->Show();
        if (AdsCaller::Instance) AdsCaller::Instance->HideBanner();
        return;
    }
    RequestAndLoadAppOpenAd();
}

void AppOpenAdCaller::DestroyAppOpenAd() {
    auto lock = _guard.Lock();
    if (!_appOpenAd) return;
    _appOpenAd->Destroy();
    _appOpenAd.reset();
    // The move leaves the vector in an unspecified state, so the clear that follows is what makes
    // it reliably empty.
    CallbackGuard<AppOpenAdCaller>::Retire(std::move(_appOpenConnections));
    _appOpenConnections.clear();
}

void AppOpenAdCaller::RequestAndLoadAppOpenAd() {
    auto lock = _guard.Lock();
    // The old ad goes before the request is sent, so nothing is available until the new load
    // succeeds.
    if (_appOpenAd) DestroyAppOpenAd();
    ServiceSdks::MobileAds().LoadAppOpenAd(
        appOpenID, orientation, CreateAdRequest(),
        _guard.Bind([](AppOpenAdCaller& self, std::shared_ptr<IAppOpenAd> ad, std::optional<LoadAdError> error) {
            self.OnAppOpenLoaded(std::move(ad), std::move(error));
        }));
}

void AppOpenAdCaller::OnAppOpenLoaded(std::shared_ptr<IAppOpenAd> ad, std::optional<LoadAdError> error) {
    // A failed load is not logged or retried: the next chance asks again.
    if (error || !ad) return;
    _appOpenAd = ad;
    // The lifetime counts from the ad's arrival, not from the request.
    _appOpenExpireTime = ServiceSdks::Now() + _appOpenTimeout;
    CallbackGuard<AppOpenAdCaller>::Retire(std::move(_appOpenConnections));
    _appOpenConnections.clear();
    _appOpenConnections.push_back(ad->OnAdFullScreenContentClosed.Connect(_guard.Bind([](AppOpenAdCaller&) {
        // The banner belongs to the game thread.
        MainThread::RunOrPost([] {
            if (AdsCaller::Instance) AdsCaller::Instance->ShowBanner();
        });
    })));
    // The posted work copies the value and the unit id instead of keeping self, because the
    // component may be gone when the game thread runs it.
    _appOpenConnections.push_back(ad->OnAdPaid.Connect(_guard.Bind([](AppOpenAdCaller& self, const AdValue& value) {
        // So is the analytics manager.
        MainThread::RunOrPost([value, unit = self.appOpenID] {
            if (AnalyticsManager::Instance)
                AnalyticsManager::Instance->RevReport_Admob(value, AppmetricaAnalytics::AdFormat::AppOpen, unit);
        });
    })));
}

} // namespace wf
