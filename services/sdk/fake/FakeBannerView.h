#pragma once
// A scriptable AdMob banner view for tests: records what the game asks of it
// and raises its callbacks when the test says.
#include <string>

#include "services/sdk/IMobileAds.h"
#include "services/sdk/fake/FakeCallLog.h"

namespace wf {

class FakeBannerView : public IBannerView, public FakeCallLog {
public:
    FakeBannerView(std::string adUnitId, AdSize size, AdPosition position)
        : adUnitId(std::move(adUnitId)), size(size), position(position) {}

    const std::string adUnitId;
    const AdSize size;
    const AdPosition position;
    bool shown = false;
    bool destroyed = false;
    std::vector<std::string> lastRequestKeywords;

    void LoadAd(const AdRequest& request) override;
    void Show() override;
    void Hide() override;
    void Destroy() override;

    void FireLoaded() { OnBannerAdLoaded.Emit(); }
    void FireLoadFailed(LoadAdError error) { OnBannerAdLoadFailed.Emit(error); }
    void FirePaid(AdValue value) { OnAdPaid.Emit(value); }
};

} // namespace wf
