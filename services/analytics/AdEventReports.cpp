/*
 * Turns each advertisement report into one AdEvent record and sends it to three services at once.
 * The public methods only choose the network, type and placement; Show and FailedShow build the
 * texts, and Send alone talks to the log and the SDKs. Nothing is kept between calls except the
 * SDK name for failed interstitials, fixed at construction.
 */
#include "services/analytics/AdEventReports.h"

#include <optional>

#include "engine/core/Log.h"
#include "services/sdk/ServiceSdks.h"

namespace wf {
namespace {

// The name goes to the log, Firebase and AppMetrica; action, type, sdkName and placement go to
// GameAnalytics only.
struct AdEvent {
    const char* logPrefix;
    std::string name;
    GAAdAction action;
    GAAdType type;
    std::string sdkName;
    std::string placement;
};

// network: "AppLovin" or "Admob". "Show_<network><type>[_<placement>]",
// placed at "<network><type>" or at the placement's name.
AdEvent Show(const char* logPrefix, const std::string& network, GAAdType type, std::optional<AdPlacements> placement) {
    // Without a placement, this text also serves as the placement. With LevelFail, the name gains
    // "_LevelFail" and the placement becomes "LevelFail" alone.
    const std::string kind = network + ToString(type);
    AdEvent e{logPrefix, "Show_" + kind, GAAdAction::Show, type, network, kind};
    if (placement) {
        e.name += std::string("_") + ToString(*placement);
        e.placement = ToString(*placement);
    }
    return e;
}

// A failure carries no game placement, so the type's text stands in for it.
AdEvent FailedShow(const char* logPrefix, GAAdType type, std::string sdkName) {
    return {logPrefix, std::string("FailedShow_") + ToString(type), GAAdAction::FailedShow, type, std::move(sdkName),
            ToString(type)};
}

// logsOn silences only the log line; the services receive the event either way.
void Send(const AdEvent& e, bool logsOn) {
    if (logsOn) Log::Info(e.logPrefix + e.name);
    ServiceSdks::GameAnalytics().NewAdEvent(e.action, e.type, e.sdkName, e.placement);
    ServiceSdks::Firebase().LogEvent(e.name, {});
    // An extra event with one fixed name, so interstitial shows of both networks and all
    // placements add up under it.
    if (e.action == GAAdAction::Show && e.type == GAAdType::Interstitial) ServiceSdks::Firebase().LogEvent("ad_inter", {});
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::AdsData, {e.name});
}

// Shared by the overloads with and without a placement, whose log lines therefore differ only in
// the event name.
constexpr const char* InterApplovin = "SendShowingInterApplovinEvent: ";
constexpr const char* RewardedApplovin = "SendShowingRewardedApplovinEvent: ";
constexpr const char* InterAdmob = "SendShowingInterAdmobEvent: ";
constexpr const char* RewardedAdmob = "SendShowingRewardedAdmobEvent: ";

} // namespace

void AdEventReports::SendShowingInterApplovinEvent() {
    Send(Show(InterApplovin, "AppLovin", GAAdType::Interstitial, std::nullopt), LogsOn());
}
void AdEventReports::SendShowingRewardedApplovinEvent() {
    Send(Show(RewardedApplovin, "AppLovin", GAAdType::RewardedVideo, std::nullopt), LogsOn());
}
void AdEventReports::SendShowingInterAdmobEvent() {
    Send(Show(InterAdmob, "Admob", GAAdType::Interstitial, std::nullopt), LogsOn());
}
void AdEventReports::SendShowingRewardedAdmobEvent() {
    Send(Show(RewardedAdmob, "Admob", GAAdType::RewardedVideo, std::nullopt), LogsOn());
}
void AdEventReports::SendShowingInterApplovinEvent(AdPlacements p) {
    Send(Show(InterApplovin, "AppLovin", GAAdType::Interstitial, p), LogsOn());
}
void AdEventReports::SendShowingRewardedApplovinEvent(AdPlacements p) {
    Send(Show(RewardedApplovin, "AppLovin", GAAdType::RewardedVideo, p), LogsOn());
}
void AdEventReports::SendShowingInterAdmobEvent(AdPlacements p) {
    Send(Show(InterAdmob, "Admob", GAAdType::Interstitial, p), LogsOn());
}
void AdEventReports::SendShowingRewardedAdmobEvent(AdPlacements p) {
    Send(Show(RewardedAdmob, "Admob", GAAdType::RewardedVideo, p), LogsOn());
}
void AdEventReports::SendFailedInterEvent() {
    Send(FailedShow("SendFailedInterEvent: ", GAAdType::Interstitial, _failedInterSdkName), LogsOn());
}
void AdEventReports::SendFailedRewardedEvent() {
    Send(FailedShow("SendFailedRewardedEvent: ", GAAdType::RewardedVideo, "AppLovinAdmob"), LogsOn());
}
// The reward name is used twice: "Coins" is sent as "RewardReceived_Coins" and placed at "Coins".
void AdEventReports::SendRewardReceivedEvent(const std::string& rewardName) {
    Send({"SendRewardReceivedEvent: ", "RewardReceived_" + rewardName, GAAdAction::RewardReceived, GAAdType::RewardedVideo,
          "AppLovinAdmob", rewardName},
         LogsOn());
}

} // namespace wf
