/*
 * Simulates full-screen ads and banners, answering through the signals in _events. Interstitial
 * and rewarded ads share Load and Show, where a flag picks the map, the settings and the signals;
 * Load fills a unit and Show uses it up, so another show needs another load. Delayed answers go
 * through Later, which drops them once this object is gone. Fill and display failure draw on one
 * seeded dice, so the order of calls affects the outcomes. Banners keep separate loaded and wanted
 * flags, which UpdateBanner combines into visibility.
 */
#include "services/sdk/desktop/DesktopMaxSdk.h"

#include "engine/core/Log.h"
#include "services/sdk/desktop/DesktopNetwork.h"
#include "services/sdk/desktop/DesktopScheduler.h"

namespace wf {
namespace {

constexpr int NoFill = 204;
constexpr int NoNetwork = -1009; // MAX's own code for a device without network
// Covers two refusals in Show, nothing loaded and a busy screen; only the message tells them
// apart.
constexpr int NotReady = -23;
constexpr int NotConfigured = -5001;
constexpr int NotInitialized = -5002;
constexpr int DisplayFailed = -5201;

} // namespace

DesktopMaxSdk::DesktopMaxSdk(const DesktopSimulation& simulation, std::shared_ptr<DesktopAdScreen> screen)
    : _simulation(simulation), _screen(std::move(screen)), _dice(simulation.seed) {}

bool DesktopMaxSdk::IsConfigured(const std::string& adUnitId) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "YOUR_ID" is refused, "MY_YOUR_ID" passes.
    return !adUnitId.empty() && adUnitId.rfind("YOUR_", 0) != 0;
}

template <class F> void DesktopMaxSdk::Later(double seconds, F work) {
    // The scheduler can still hold the work after this object is destroyed. The weak pointer
    // expires together with _alive, so work that captured this is skipped instead of touching
    // freed memory.
    std::weak_ptr<bool> alive = _alive;
    DesktopScheduler::Current().After(seconds, [alive, work = std::move(work)]() mutable {
        if (!alive.expired()) work();
    });
}

void DesktopMaxSdk::SetSdkKey(const std::string& sdkKey) { _hasSdkKey = !sdkKey.empty(); }
void DesktopMaxSdk::SetVerboseLogging(bool) {}
void DesktopMaxSdk::SetHasUserConsent(bool hasConsent) { _hasUserConsent = hasConsent; }

void DesktopMaxSdk::InitializeSdk() {
    // A repeated call is ignored both during the delay and afterwards, so OnSdkInitialized is
    // emitted at most once.
    if (_initialized || _initializing) return;
    _initializing = true;
    if (!_hasSdkKey) Log::Warning("Desktop MAX: started without an SDK key (a phone would refuse)");
    Later(_simulation.sdkInitDelaySeconds, [this] {
        _initializing = false;
        _initialized = true;
        _events.OnSdkInitialized.Emit();
    });
}

MaxAdInfo DesktopMaxSdk::Info(const std::string& adUnitId, const char* format, const SimulatedAdUnit& unit) const {
    return MaxAdInfo{adUnitId, format, unit.networkName, "", unit.revenuePerImpression};
}

void DesktopMaxSdk::Load(const std::string& adUnitId, bool rewarded) {
    Unit& unit = (rewarded ? _rewarded : _interstitials)[adUnitId];
    // A repeated request gets no signal of its own; a unit has at most one answer pending.
    if (unit.loading || unit.loaded) return;
    // These refer to members of this object, so the delayed callback may hold them by reference:
    // Later runs it only while the object exists.
    const SimulatedAdUnit& sim = rewarded ? _simulation.max.rewarded : _simulation.max.interstitial;
    auto& loaded = rewarded ? _events.OnRewardedAdLoaded : _events.OnInterstitialLoaded;
    auto& failed = rewarded ? _events.OnRewardedAdLoadFailed : _events.OnInterstitialLoadFailed;
    unit.loading = true;
    Later(sim.loadDelaySeconds, [this, adUnitId, rewarded, &sim, &loaded, &failed] {
        Unit& u = (rewarded ? _rewarded : _interstitials)[adUnitId];
        // Cleared before any signal, so a handler can call Load again at once without being turned
        // away by the loading check.
        u.loading = false;
        // Conditions are judged when the answer is due, not when the load was requested: with
        // start-up taking 0.5 seconds and a load delay of 1, a load requested together with
        // InitializeSdk can still fill. The dice comes last, so the earlier failures use up no
        // roll.
        if (!_initialized) {
            failed.Emit(adUnitId, MaxErrorInfo{NotInitialized, "MAX is not initialised"});
        } else if (!IsConfigured(adUnitId)) {
            failed.Emit(adUnitId, MaxErrorInfo{NotConfigured, "the ad-unit id is not configured"});
        } else if (!DesktopNetworkIsUp()) {
            failed.Emit(adUnitId, MaxErrorInfo{NoNetwork, "No network"});
        } else if (!_dice.Roll(sim.fillRate)) {
            failed.Emit(adUnitId, MaxErrorInfo{NoFill, "No Fill"});
        } else {
            u.loaded = true;
            loaded.Emit(adUnitId, Info(adUnitId, rewarded ? "REWARDED" : "INTER", sim));
        }
    });
}

void DesktopMaxSdk::Show(const std::string& adUnitId, bool rewarded) {
    Unit& unit = (rewarded ? _rewarded : _interstitials)[adUnitId];
    const SimulatedAdUnit& sim = rewarded ? _simulation.max.rewarded : _simulation.max.interstitial;
    const MaxAdInfo info = Info(adUnitId, rewarded ? "REWARDED" : "INTER", sim);
    auto& displayFailed = rewarded ? _events.OnRewardedAdFailedToDisplay : _events.OnInterstitialAdFailedToDisplay;
    // Refusals are emitted before Show returns. The busy-screen refusal below leaves the unit
    // loaded, so the same ad can be shown later.
    if (!unit.loaded) {
        displayFailed.Emit(adUnitId, MaxErrorInfo{NotReady, "no ad is ready to show"}, info);
        return;
    }
    if (_screen->IsShowing()) {
        displayFailed.Emit(adUnitId, MaxErrorInfo{NotReady, "another full-screen ad is showing"}, info);
        return;
    }
    // Used up before the roll, so a simulated display failure also costs the ad and a new Load is
    // needed.
    unit.loaded = false;
    if (_dice.Roll(sim.displayFailureRate)) {
        displayFailed.Emit(adUnitId, MaxErrorInfo{DisplayFailed, "simulated display failure"}, info);
        return;
    }
    // The screen is shared and can outlive this object, so its callbacks need the same guard as
    // Later.
    std::weak_ptr<bool> alive = _alive;
    _screen->Show(
        SimulatedAdView{sim.networkName, info.adFormat, info.revenue},
        [this, alive, adUnitId, rewarded, info] {
            if (alive.expired()) return;
            if (rewarded) {
                _events.OnRewardedAdDisplayed.Emit(adUnitId, info);
                _events.OnRewardedAdRevenuePaid.Emit(adUnitId, info);
            } else {
                _events.OnInterstitialRevenuePaid.Emit(adUnitId, info);
            }
        },
        [this, alive, adUnitId, rewarded, info] {
            if (alive.expired()) return;
            if (rewarded) {
                // The reward precedes the hidden signal, so a handler of the latter already knows
                // whether it was earned.
                _events.OnRewardedAdReceivedReward.Emit(adUnitId, MaxReward{"reward", 1}, info);
                _events.OnRewardedAdHidden.Emit(adUnitId, info);
            } else {
                _events.OnInterstitialHidden.Emit(adUnitId, info);
            }
        });
}

void DesktopMaxSdk::LoadInterstitial(const std::string& adUnitId) { Load(adUnitId, false); }
bool DesktopMaxSdk::IsInterstitialReady(const std::string& adUnitId) {
    // Uses find so that asking about an unknown id adds no entry to the map.
    auto it = _interstitials.find(adUnitId);
    return it != _interstitials.end() && it->second.loaded;
}
void DesktopMaxSdk::ShowInterstitial(const std::string& adUnitId) { Show(adUnitId, false); }

void DesktopMaxSdk::LoadRewardedAd(const std::string& adUnitId) { Load(adUnitId, true); }
bool DesktopMaxSdk::IsRewardedAdReady(const std::string& adUnitId) {
    auto it = _rewarded.find(adUnitId);
    return it != _rewarded.end() && it->second.loaded;
}
void DesktopMaxSdk::ShowRewardedAd(const std::string& adUnitId) { Show(adUnitId, true); }

void DesktopMaxSdk::CreateBanner(const std::string& adUnitId, MaxBannerPosition position) {
    Banner& banner = _banners[adUnitId];
    // The position is kept even for an unconfigured id, but no load starts, so a later ShowBanner
    // only records the wish.
    banner.position = position;
    if (!IsConfigured(adUnitId)) {
        Log::Warning("Desktop MAX: the banner ad-unit id is not configured; no banner loads");
        return;
    }
    LoadBanner(adUnitId);
}

void DesktopMaxSdk::LoadBanner(const std::string& adUnitId) {
    const SimulatedAdUnit& sim = _simulation.max.banner;
    Later(sim.loadDelaySeconds, [this, adUnitId, &sim] {
        Banner& banner = _banners[adUnitId];
        // While the network is down no roll is used. A failed try emits no signal and repeats
        // without limit: with a load delay of 1 second, the next answer comes 6 seconds later, 5
        // for the pause and 1 for the delay.
        if (DesktopNetworkIsUp() && _dice.Roll(sim.fillRate)) {
            banner.loaded = true;
            UpdateBanner(adUnitId);
        } else {
            // MAX keeps trying on its own; so does the stand-in, unhurried.
            Later(5.0, [this, adUnitId] { LoadBanner(adUnitId); });
        }
    });
}

void DesktopMaxSdk::SetBannerBackgroundColor(const std::string& adUnitId, MaxColor color) {
    _banners[adUnitId].background = color;
}

void DesktopMaxSdk::ShowBanner(const std::string& adUnitId) {
    // Remembered even before the load completes; the banner then appears as soon as it is loaded.
    _banners[adUnitId].wanted = true;
    UpdateBanner(adUnitId);
}

void DesktopMaxSdk::HideBanner(const std::string& adUnitId) {
    _banners[adUnitId].wanted = false;
    UpdateBanner(adUnitId);
}

void DesktopMaxSdk::UpdateBanner(const std::string& adUnitId) {
    Banner& banner = _banners[adUnitId];
    const bool visible = banner.loaded && banner.wanted;
    // Only a real change gets past here, which keeps repeated ShowBanner calls from paying again.
    // ShowBanner before the load changes nothing, the load then makes the banner visible and pays,
    // and a HideBanner followed by ShowBanner pays once more.
    if (visible == banner.visible) return;
    banner.visible = visible;
    const SimulatedAdUnit& sim = _simulation.max.banner;
    // Without a presenter nothing is drawn, but visibility and revenue proceed as usual.
    if (IAdPresenter* presenter = _screen->Presenter())
        presenter->SetBannerVisible("AppLovin banner",
                                    SimulatedBannerView{sim.networkName, static_cast<int>(banner.position), 320, 50},
                                    visible);
    if (visible) _events.OnBannerAdRevenuePaid.Emit(adUnitId, Info(adUnitId, "BANNER", sim));
}

bool DesktopMaxSdk::IsBannerVisible(const std::string& adUnitId) const {
    auto it = _banners.find(adUnitId);
    return it != _banners.end() && it->second.visible;
}

} // namespace wf
