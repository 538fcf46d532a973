#pragma once
// The advertisement events both analytics components send (AnalyticsManager
// and Analytics): each builds one event name N, logs its prefix + N when the
// component's logs are on, and sends the GameAnalytics ad event, the Firebase
// event N (interstitial shows also "ad_inter") and AppMetrica AdsData [N].
// The components differ only in the SDK name a failed interstitial reports.
#include <string>

#include "services/analytics/AnalyticsEvents.h"

namespace wf {

class AdEventReports {
public:
    void SendShowingInterApplovinEvent();
    void SendShowingRewardedApplovinEvent();
    void SendShowingInterAdmobEvent();
    void SendShowingRewardedAdmobEvent();
    void SendShowingInterApplovinEvent(AdPlacements placement);
    void SendShowingRewardedApplovinEvent(AdPlacements placement);
    void SendShowingInterAdmobEvent(AdPlacements placement);
    void SendShowingRewardedAdmobEvent(AdPlacements placement);
    void SendFailedInterEvent();
    void SendFailedRewardedEvent();
    void SendRewardReceivedEvent(const std::string& rewardName);

protected:
    explicit AdEventReports(const char* failedInterSdkName) : _failedInterSdkName(failedInterSdkName) {}
    ~AdEventReports() = default;
    // The component's own `showLogs`.
    virtual bool LogsOn() const = 0;

private:
    const char* _failedInterSdkName;
};

} // namespace wf
