#pragma once
// Scriptable Google Mobile Ads for tests. Every call is recorded; each load
// waits until the test answers it (oldest first) with an ad, an error or
// neither, from whatever thread it likes; banner views and loaded ads are
// kept so the test can raise their callbacks.
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/sdk/IMobileAds.h"
#include "services/sdk/fake/FakeAdmobAd.h"
#include "services/sdk/fake/FakeBannerView.h"
#include "services/sdk/fake/FakeCallLog.h"

namespace wf {

class FakeMobileAds : public IMobileAds, public FakeCallLog {
public:
    float deviceScale = 1.0f;
    int adaptiveBannerHeight = 50; // dp, answered for any width
    std::map<std::string, std::string> preferences;
    std::vector<std::shared_ptr<FakeBannerView>> bannerViews;

    struct LoadRequest {
        std::string adUnitId;
        AdRequest request;
        ScreenOrientation orientation = ScreenOrientation::Portrait; // app-open loads only
    };

    void Initialize(std::function<void()> onInitialized) override;
    void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                            AdLoadCallback<IInterstitialAd> onLoaded) override;
    void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                        AdLoadCallback<IRewardedAd> onLoaded) override;
    void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                       AdLoadCallback<IAppOpenAd> onLoaded) override;
    std::shared_ptr<IBannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override;
    AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) override;
    float GetDeviceScale() override;
    std::optional<std::string> GetApplicationPreferenceString(const std::string& key) override;

    void FireInitialized();
    void FireAppStateChanged(AppState state) { _appStateChanged.Emit(state); }

    size_t PendingLoads(FakeAdmobAd::Kind kind) const;
    // The oldest unanswered request of that kind.
    std::optional<LoadRequest> PendingLoad(FakeAdmobAd::Kind kind) const;
    // Answers the oldest request of that kind; returns the ad delivered.
    std::shared_ptr<FakeAdmobAd> FireLoaded(FakeAdmobAd::Kind kind);
    void FireLoadFailed(FakeAdmobAd::Kind kind, LoadAdError error);
    // The SDK may answer with neither an ad nor an error.
    void FireLoadEmpty(FakeAdmobAd::Kind kind);

private:
    struct Pending {
        LoadRequest request;
        std::function<void(std::shared_ptr<FakeAdmobAd>, std::optional<LoadAdError>)> answer;
    };
    std::optional<Pending> TakeOldest(FakeAdmobAd::Kind kind);

    mutable std::mutex _mutex;
    std::map<FakeAdmobAd::Kind, std::deque<Pending>> _pending;
    std::vector<std::function<void()>> _onInitialized;
};

} // namespace wf
