#pragma once
// A scriptable loaded AdMob full-screen ad (interstitial, rewarded or app
// open) for tests: records queries, shows and destroys, and raises its
// callbacks when the test says.
#include <functional>
#include <string>

#include "services/sdk/IMobileAds.h"
#include "services/sdk/fake/FakeCallLog.h"

namespace wf {

class FakeAdmobAd : public IInterstitialAd, public IRewardedAd, public IAppOpenAd, public FakeCallLog {
public:
    enum class Kind { Interstitial, Rewarded, AppOpen };

    FakeAdmobAd(Kind kind, std::string adUnitId) : kind(kind), adUnitId(std::move(adUnitId)) {}

    const Kind kind;
    const std::string adUnitId;
    // Whether the ad answers that it can be shown (until destroyed).
    bool canShow = true;

    bool CanShowAd() override;
    void Destroy() override;
    void Show() override;
    void Show(std::function<void(AdReward)> onUserEarnedReward) override;

    bool IsDestroyed() const { return _destroyed; }
    int ShowCount() const { return Count("Show"); }

    void FireClosed() { OnAdFullScreenContentClosed.Emit(); }
    void FireFailedToShow(AdError error) { OnAdFullScreenContentFailed.Emit(error); }
    void FirePaid(AdValue value) { OnAdPaid.Emit(value); }
    // Calls the reward callback given to the last Show.
    void FireEarnedReward(AdReward reward);

private:
    bool _destroyed = false;
    std::function<void(AdReward)> _onReward;
};

} // namespace wf
