/*
 * Drives one AnalyticsManager through a table of advertisement reports and checks what reaches the
 * fake GameAnalytics, Firebase and AppMetrica SDKs and the log. A row pairs a lambda that sends
 * one event with the values expected from it. The fakes keep their events for the whole table, so
 * the loop notes the three list sizes before sending and then looks only at what was added. The
 * log is instead cleared before each row.
 */
#include <gtest/gtest.h>

#include <functional>

#include "services/analytics/AnalyticsManager.h"
#include "tests/services/support/ServiceTest.h"

namespace wf::test {
namespace {

using Placements = AnalyticsManager::AdPlacements;

// Written from the table of advertisement events: the event name N, its log
// prefix, the GameAnalytics ad event, and whether "ad_inter" follows.
struct AdEventCase {
    const char* what;
    std::function<void(AnalyticsManager&)> send;
    // Used for three checks: after logPrefix in the log line, as the first Firebase event, and in
    // double quotes as the AppMetrica payload.
    const char* name;
    const char* logPrefix;
    GAAdAction action;
    GAAdType type;
    const char* sdkName;
    // Expected in the GameAnalytics record. Without a placement argument it is the part of the
    // name after the underscore, such as AdmobInterstitial from Show_AdmobInterstitial. With one
    // it is the placement's own text, such as LevelFail, which then also ends the event name.
    const char* placement;
    // True in the rows where an interstitial is shown, through either ad SDK. Rewarded videos and
    // the failed interstitial expect a single Firebase event.
    bool adInter;
};

class AdEventsTest : public ServiceTest {
protected:
    AnalyticsManager& manager = Make<AnalyticsManager>("Analytics");
};

TEST_F(AdEventsTest, EachEventReachesGameAnalyticsFirebaseAndAppMetrica) {
    const AdEventCase cases[] = {
        {"inter MAX", [](AnalyticsManager& m) { m.SendShowingInterApplovinEvent(); }, "Show_AppLovinInterstitial",
         "SendShowingInterApplovinEvent: ", GAAdAction::Show, GAAdType::Interstitial, "AppLovin", "AppLovinInterstitial", true},
        {"rewarded MAX", [](AnalyticsManager& m) { m.SendShowingRewardedApplovinEvent(); }, "Show_AppLovinRewardedVideo",
         "SendShowingRewardedApplovinEvent: ", GAAdAction::Show, GAAdType::RewardedVideo, "AppLovin",
         "AppLovinRewardedVideo", false},
        {"inter AdMob", [](AnalyticsManager& m) { m.SendShowingInterAdmobEvent(); }, "Show_AdmobInterstitial",
         "SendShowingInterAdmobEvent: ", GAAdAction::Show, GAAdType::Interstitial, "Admob", "AdmobInterstitial", true},
        {"rewarded AdMob", [](AnalyticsManager& m) { m.SendShowingRewardedAdmobEvent(); }, "Show_AdmobRewardedVideo",
         "SendShowingRewardedAdmobEvent: ", GAAdAction::Show, GAAdType::RewardedVideo, "Admob", "AdmobRewardedVideo", false},
        {"failed inter", [](AnalyticsManager& m) { m.SendFailedInterEvent(); }, "FailedShow_Interstitial",
         "SendFailedInterEvent: ", GAAdAction::FailedShow, GAAdType::Interstitial, "AppLovinAdmob", "Interstitial", false},
        {"failed rewarded", [](AnalyticsManager& m) { m.SendFailedRewardedEvent(); }, "FailedShow_RewardedVideo",
         "SendFailedRewardedEvent: ", GAAdAction::FailedShow, GAAdType::RewardedVideo, "AppLovinAdmob", "RewardedVideo",
         false},
        {"reward", [](AnalyticsManager& m) { m.SendRewardReceivedEvent("Coins"); }, "RewardReceived_Coins",
         "SendRewardReceivedEvent: ", GAAdAction::RewardReceived, GAAdType::RewardedVideo, "AppLovinAdmob", "Coins", false},
        {"inter MAX placed", [](AnalyticsManager& m) { m.SendShowingInterApplovinEvent(Placements::LevelFail); },
         "Show_AppLovinInterstitial_LevelFail", "SendShowingInterApplovinEvent: ", GAAdAction::Show,
         GAAdType::Interstitial, "AppLovin", "LevelFail", true},
        {"rewarded MAX placed", [](AnalyticsManager& m) { m.SendShowingRewardedApplovinEvent(Placements::PauseGame); },
         "Show_AppLovinRewardedVideo_PauseGame", "SendShowingRewardedApplovinEvent: ", GAAdAction::Show,
         GAAdType::RewardedVideo, "AppLovin", "PauseGame", false},
        {"inter AdMob placed", [](AnalyticsManager& m) { m.SendShowingInterAdmobEvent(Placements::LevelComplete); },
         "Show_AdmobInterstitial_LevelComplete", "SendShowingInterAdmobEvent: ", GAAdAction::Show,
         GAAdType::Interstitial, "Admob", "LevelComplete", true},
        {"rewarded AdMob placed", [](AnalyticsManager& m) { m.SendShowingRewardedAdmobEvent(Placements::LevelSelection); },
         "Show_AdmobRewardedVideo_LevelSelection", "SendShowingRewardedAdmobEvent: ", GAAdAction::Show,
         GAAdType::RewardedVideo, "Admob", "LevelSelection", false},
    };
    for (const AdEventCase& c : cases) {
        // Puts the row's label into any failure message, since all rows fail on the same source
        // lines.
        SCOPED_TRACE(c.what);
        const size_t gaBefore = sdks.gameAnalytics->AdEvents().size();
        const size_t fbBefore = sdks.firebase->Events().size();
        const size_t amBefore = sdks.appMetrica->Events().size();
        logs.Clear();
        c.send(manager);

        EXPECT_EQ(logs.Count(LogLevel::Info, std::string(c.logPrefix) + c.name), 1) << logs.All();
        // An ASSERT because back() on an empty list is undefined. It ends the whole test, so the
        // rows after a failing one do not run.
        ASSERT_EQ(sdks.gameAnalytics->AdEvents().size(), gaBefore + 1);
        EXPECT_EQ(sdks.gameAnalytics->AdEvents().back(),
                  (FakeGameAnalytics::Ad{c.action, c.type, c.sdkName, c.placement}));

        std::vector<std::string> firebase;
        // Collects every name added since fbBefore, so an extra event fails the comparison as
        // surely as a missing one. The order counts too: ad_inter has to come second.
        for (size_t i = fbBefore; i < sdks.firebase->Events().size(); ++i) firebase.push_back(sdks.firebase->Events()[i].name);
        std::vector<std::string> expected{c.name};
        if (c.adInter) expected.push_back("ad_inter");
        EXPECT_EQ(firebase, expected);

        ASSERT_EQ(sdks.appMetrica->Events().size(), amBefore + 1);
        // The name travels as a bare JSON string, not an object, so the quotes are part of the
        // expected payload.
        EXPECT_EQ(sdks.appMetrica->Events().back(), (FakeAppMetrica::Event{"AdsData", std::string("\"") + c.name + "\""}));
    }
}

} // namespace
} // namespace wf::test
