/*
 * Answers ad loads after a delay through the caller's own callback, and turns window focus and
 * ad-screen changes into app-state signals. The full-screen formats share one Load template and
 * differ in settings, format name and interface type. Ads and banner views made here receive the
 * same screen and dice as this object, so all of them draw from one random sequence.
 */
#include "services/sdk/desktop/DesktopMobileAds.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs/PlayerPrefs.h"
#include "services/sdk/desktop/DesktopAdmobAd.h"
#include "services/sdk/desktop/DesktopBannerView.h"
#include "services/sdk/desktop/DesktopMaxSdk.h"
#include "services/sdk/desktop/DesktopNetwork.h"
#include "services/sdk/desktop/DesktopScheduler.h"

namespace wf {

// The dice starts from the seed plus one, so it does not share its starting seed with
// DesktopMaxSdk: a configured seed of 7 gives 7 there and 8 here.
DesktopMobileAds::DesktopMobileAds(const DesktopSimulation& simulation, std::shared_ptr<DesktopAdScreen> screen)
    : _simulation(simulation), _screen(std::move(screen)), _dice(std::make_shared<DesktopDice>(simulation.seed + 1)) {
    _focus = DesktopScheduler::FocusChanged().Connect(
        [this](bool focused) { _appStateChanged.Emit(focused ? AppState::Foreground : AppState::Background); });
    // The mapping is the reverse of the one for focus: true means covered, hence background.
    _covered = _screen->Covered().Connect(
        [this](bool covered) { _appStateChanged.Emit(covered ? AppState::Background : AppState::Foreground); });
}

void DesktopMobileAds::Initialize(std::function<void()> onInitialized) {
    std::weak_ptr<bool> alive = _alive;
    DesktopScheduler::Current().After(_simulation.sdkInitDelaySeconds, [alive, onInitialized] {
        if (!alive.expired() && onInitialized) onInitialized();
    });
}

template <class Ad>
void DesktopMobileAds::Load(const std::string& adUnitId, const char* format, const SimulatedAdUnit& unit,
                            AdLoadCallback<Ad> onLoaded) {
    std::weak_ptr<bool> alive = _alive;
    // Checked now but reported only after the delay, so an invalid id also answers asynchronously.
    const bool configured = DesktopMaxSdk::IsConfigured(adUnitId);
    DesktopScheduler::Current().After(unit.loadDelaySeconds, [this, alive, configured, format, &unit, onLoaded] {
        // The lifetime check must come first: unit refers into _simulation, which is destroyed
        // with this object.
        if (alive.expired() || !onLoaded) return;
        if (!configured) {
            onLoaded(nullptr, LoadAdError{1, "Invalid ad unit id."});
        } else if (!DesktopNetworkIsUp()) {
            onLoaded(nullptr, LoadAdError{2, "Network error."});
        } else if (!_dice->Roll(unit.fillRate)) {
            onLoaded(nullptr, LoadAdError{3, "No fill."});
        } else {
            // One class serves each requested interface. Success passes an ad and no error; each
            // failure passes a null ad and an error, so callers can test either.
            onLoaded(std::make_shared<DesktopAdmobAd>(format, unit, _screen, _dice), std::nullopt);
        }
    });
}

void DesktopMobileAds::LoadInterstitialAd(const std::string& adUnitId, const AdRequest&,
                                          AdLoadCallback<IInterstitialAd> onLoaded) {
    Load<IInterstitialAd>(adUnitId, "INTER", _simulation.admob.interstitial, std::move(onLoaded));
}

void DesktopMobileAds::LoadRewardedAd(const std::string& adUnitId, const AdRequest&, AdLoadCallback<IRewardedAd> onLoaded) {
    Load<IRewardedAd>(adUnitId, "REWARDED", _simulation.admob.rewarded, std::move(onLoaded));
}

void DesktopMobileAds::LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation, const AdRequest&,
                                     AdLoadCallback<IAppOpenAd> onLoaded) {
    Load<IAppOpenAd>(adUnitId, "APPOPEN", _simulation.admob.appOpen, std::move(onLoaded));
}

std::shared_ptr<IBannerView> DesktopMobileAds::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                                AdPosition position) {
    // Any size other than the medium rectangle uses the plain banner settings.
    const bool rectangle = size == AdSize::MediumRectangle();
    return std::make_shared<DesktopBannerView>(rectangle ? "Admob rectangle banner" : "Admob banner",
                                               DesktopMaxSdk::IsConfigured(adUnitId), size, position,
                                               rectangle ? _simulation.admob.rectBanner : _simulation.admob.banner,
                                               _screen, _dice);
}

AdSize DesktopMobileAds::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    // A width of 320 gives 53.3, rounded to 53; 240 gives 40, raised to 50; 600 gives 100, lowered
    // to 90.
    return {width, std::clamp(static_cast<int>(std::lround(width / 6.0)), 50, 90)};
}

float DesktopMobileAds::GetDeviceScale() { return _simulation.deviceScale; }

std::optional<std::string> DesktopMobileAds::GetApplicationPreferenceString(const std::string& key) {
    // Checking first lets callers tell a missing key from a stored empty string.
    if (!PlayerPrefs::HasKey(key)) return std::nullopt;
    return PlayerPrefs::GetString(key);
}

} // namespace wf
