/*
 * Receives reports from UI controls and designer-bound events and passes them to the analytics
 * services. Progression and revenue go through AnalyticsEvents, advertisement events through the
 * AdEventReports base, while connectivity, rating and free-text events are sent from here
 * directly. Awake must run before Instance can be used; it also initialises GameAnalytics and sets
 * the engine log. Apart from the log switch and the two personalisation values, the reports leave
 * no state behind.
 */
#include "services/analytics/Analytics.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "services/sdk/ServiceSdks.h"

namespace wf {

// The one-argument and argument-free reports, for UI controls and
// designer-bound events.
WF_COMPONENT(Analytics) {
    t.Field("showLogs", &Analytics::showLogs);
    // The casts pick the argument-free overload; each of these four names also has one taking an
    // AdPlacements, so a bare member address would be ambiguous.
    t.Method("SendShowingInterApplovinEvent", static_cast<void (Analytics::*)()>(&Analytics::SendShowingInterApplovinEvent));
    t.Method("SendShowingRewardedApplovinEvent", static_cast<void (Analytics::*)()>(&Analytics::SendShowingRewardedApplovinEvent));
    t.Method("SendShowingInterAdmobEvent", static_cast<void (Analytics::*)()>(&Analytics::SendShowingInterAdmobEvent));
    t.Method("SendShowingRewardedAdmobEvent", static_cast<void (Analytics::*)()>(&Analytics::SendShowingRewardedAdmobEvent));
    t.Method("SendFailedInterEvent", &Analytics::SendFailedInterEvent);
    t.Method("SendFailedRewardedEvent", &Analytics::SendFailedRewardedEvent);
    t.Method("SendRewardReceivedEvent", &Analytics::SendRewardReceivedEvent);
    t.Method("NoInternetInStartEvent", &Analytics::NoInternetInStartEvent);
    t.Method("InternetInStartEvent", &Analytics::InternetInStartEvent);
    t.Method("NoInternetInGameEvent", &Analytics::NoInternetInGameEvent);
    t.Method("RetryInternetEvent", &Analytics::RetryInternetEvent);
    t.Method("ReviewsErrorEvent", &Analytics::ReviewsErrorEvent);
    t.Method("SendExtraEvent", &Analytics::SendExtraEvent);
    t.Method("RateUsEvent", &Analytics::RateUsEvent);
    t.Method("SelectingPunchEvent", &Analytics::SelectingPunchEvent);
    t.Method("RateUsStarsEvent", &Analytics::RateUsStarsEvent);
    t.Method("GetNetworkDetail", &Analytics::GetNetworkDetail);
    t.Method("Report_Consent", &Analytics::Report_Consent);
}

// The component created last takes over Instance; an earlier one is not destroyed here.
void Analytics::Awake() {
    Instance = this;
    ServiceSdks::GameAnalytics().Initialize();
    DontDestroyOnLoad(GetGameObject());
    // Switches the log of the whole engine, not just this component's lines, so it overrides what
    // an earlier caller of SetEnabled chose.
    Log::SetEnabled(showLogs);
}

void Analytics::OnDestroy() {
    // Clears the pointer only if it is still this object, so destroying an older component does
    // not erase a newer one's registration.
    if (Instance == this) Instance = nullptr;
}

void Analytics::ShowLogs(const std::string& str) const {
    if (showLogs) Log::Info(str);
}

// Level 7 is named "Level_7" for GameAnalytics and AppMetrica, and Firebase gets the status text
// directly followed by "Level_7".
void Analytics::ProgressionEventSingleMode(GAProgressionStatus status, int levelNo) {
    const std::string name = "Level_" + std::to_string(levelNo);
    ShowLogs("Sending Progression Event: " + name);
    AnalyticsEvents::SendProgression(status, name, {name, wf::ToString(status)});
}

void Analytics::ProgressionEventMultipleModes(GAProgressionStatus status, int modeNo, int levelNo) {
    AnalyticsEvents::SendMultipleModesProgression(status, modeNo, levelNo, showLogs);
}

// The message serves as the progression name in all three services, so it must tell levels apart
// itself if that is wanted.
void Analytics::CustomProgressionEventSingleMode(GAProgressionStatus status, int /*levelNo*/, const std::string& customMsg) {
    ShowLogs("Sending Progression Event: " + customMsg);
    AnalyticsEvents::SendProgression(status, customMsg, {customMsg, wf::ToString(status)});
}

// The ad unit reported is the one inside info, not the argument. The false keeps Adjust out of the
// report.
void Analytics::RevReport_Max(const std::string& /*adUnitId*/, const MaxAdInfo& info) {
    ShowLogs("Rev reporting for max");
    AnalyticsEvents::ReportMaxRevenue(info, false);
}

// The log line is written on the calling thread; only the report itself is handed to the game
// thread.
void Analytics::RevReport_Admob(const AdValue& adValue, AppmetricaAnalytics::AdFormat adFormat, const std::string& adUnitId) {
    ShowLogs("Rev reporting for admob");
    AnalyticsEvents::ReportAdmobRevenue(adValue, adFormat, adUnitId, false);
}

void Analytics::LevelBasedAdImpressionEvent(const std::vector<AnalyticsParameter>& parameters) {
    AnalyticsEvents::LevelBasedAdImpression(parameters);
}

// The event name is the same in all three services; the moment ("Start" or "InGame") is a separate
// element that only AppMetrica receives.
void Analytics::SendInternetEvent(const std::string& eventName, const char* when) const {
    ShowLogs("Sending Progression Event: Internet");
    ServiceSdks::GameAnalytics().NewDesignEvent(eventName);
    ServiceSdks::Firebase().LogEvent(eventName, {});
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::Extras, {eventName, when});
}

void Analytics::NoInternetInStartEvent() { SendInternetEvent("Internet_NotConnected_at_Start", "Start"); }
void Analytics::InternetInStartEvent() { SendInternetEvent("Internet_Connected_at_Start", "Start"); }
void Analytics::NoInternetInGameEvent() { SendInternetEvent("Internet_Not_Connected_InGame", "InGame"); }
void Analytics::RetryInternetEvent() { SendInternetEvent("Internet_Connected_Retry", "InGame"); }

// Only Firebase gets the prefix: "Timeout" is sent there as "RateUs_Error_Timeout", and to
// GameAnalytics and AppMetrica as "Timeout".
void Analytics::ReviewsErrorEvent(const std::string& errorMsg) {
    ShowLogs("Sending Progression Event:" + errorMsg);
    ServiceSdks::GameAnalytics().NewDesignEvent(errorMsg);
    ServiceSdks::Firebase().LogEvent("RateUs_Error_" + errorMsg, {});
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::Extras, {errorMsg});
}

// Sent exactly as a review error is: its Firebase name carries the same prefix.
void Analytics::SendExtraEvent(const std::string& msg) { ReviewsErrorEvent(msg); }

// The message itself is the event name in every service, so texts that vary freely create a new
// event each time.
void Analytics::RateUsEvent(const std::string& msg) {
    ShowLogs("Sending Rate Us Event:" + msg);
    ServiceSdks::GameAnalytics().NewDesignEvent(msg);
    ServiceSdks::Firebase().LogEvent(msg, {});
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::Extras, {msg});
}

void Analytics::SelectingPunchEvent(const std::string& msg) {
    ShowLogs("Selected Punch Is :" + msg);
    ServiceSdks::GameAnalytics().NewDesignEvent(msg);
    ServiceSdks::Firebase().LogEvent(msg, {});
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::Extras, {msg});
}

// Goes to Firebase and AppMetrica only; unlike RateUsEvent, it sends no GameAnalytics design
// event.
void Analytics::RateUsStarsEvent(const std::string& msg) {
    ShowLogs("Sending Rate Us Event:" + msg);
    ServiceSdks::Firebase().LogEvent(msg, {});
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::Extras, {msg});
}

void Analytics::GetNetworkDetail() { ShowLogs("Getting Network Details"); }

// Reaches Firebase alone, with the message as the event name, and writes no log line.
void Analytics::Report_Consent(const std::string& message) { ServiceSdks::Firebase().LogEvent(message, {}); }

// Both values follow the one flag: true gives 1 and 1, false gives 0 and 0.
void Analytics::AdjustUpdateOption(bool /*isEurArea*/, bool isAdsPersonalized) {
    adsPersonalized = isAdsPersonalized ? 1 : 0;
    adUserData = adsPersonalized;
}

} // namespace wf
