#pragma once
// Loads and shows the app-open ad that greets the player on a return to the
// app. On a fresh install the first chance only marks the first launch as
// passed; afterwards a chance shows a loaded ad younger than 6 hours, or else
// requests one for the next chance. While it shows, the MAX banner is hidden;
// it is shown again when the ad closes.
//
// Threads: ShowAppOpenAd runs on the game thread; AdMob's load and ad
// callbacks may arrive on any thread and only touch this component's fields
// and analytics, under its lock. The banner is re-shown on the game thread.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "services/sdk/CallbackGuard.h"
#include "services/sdk/IMobileAds.h"

namespace wf {

class AppOpenAdCaller : public Component {
public:
    // Designer-set AdMob ad-unit id; empty takes the service settings.
    std::string appOpenID;
    // Designer-set orientation passed with each load.
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;

    void Awake() override;
    void OnDestroy() override;

    // Schedules the first chance 3 s of game time later.
    void InitAppOpen();
    void ShowAppOpenAd();
    // Loaded, showable and younger than the timeout.
    bool IsAppOpenAdAvailable();
    void RequestAndLoadAppOpenAd();
    void DestroyAppOpenAd();
    static AdRequest CreateAdRequest();

    // How long a loaded ad may be shown.
    static constexpr std::chrono::hours AppOpenTimeout{6};

private:
    void OnAppOpenLoaded(std::shared_ptr<IAppOpenAd> ad, std::optional<LoadAdError> error);

    std::shared_ptr<IAppOpenAd> _appOpenAd;
    std::vector<SignalConnection> _appOpenConnections;
    std::chrono::system_clock::duration _appOpenTimeout = AppOpenTimeout;
    // Wall-clock time (UTC, so no daylight-saving jump) after which the loaded ad is stale.
    std::chrono::system_clock::time_point _appOpenExpireTime;
    // Last, so it is closed before the fields it guards are destroyed.
    CallbackGuard<AppOpenAdCaller> _guard{this};
};

} // namespace wf
