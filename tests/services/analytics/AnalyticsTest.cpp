// The second analytics component: what it adds to AnalyticsManager's reports
// and where it differs from them. The reports they share are tested through
// AnalyticsManager (AdEventsTest, RevenueTest).
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/SceneManager.h"
#include "engine/reflect/TypeRegistry.h"
#include "services/analytics/Analytics.h"
#include "services/analytics/FirebaseManager.h"
#include "tests/services/support/ServiceTest.h"

namespace wf::test {
namespace {

// Make runs while the fixture is built, so each test body starts with a component that has already
// been created. No test here calls Initialize on it.
class AnalyticsTest : public ServiceTest {
protected:
    Analytics& analytics = Make<Analytics>("Analytics");

    std::vector<std::string> FirebaseNames() const { return sdks.firebase->EventNames(); }
};

// Creation alone has to do all of this: Instance is published, GameAnalytics is initialised and
// the object is moved to the scene that survives loading.
TEST_F(AnalyticsTest, WhenCreatedItPublishesItselfStartsGameAnalyticsAndSurvivesSceneChanges) {
    EXPECT_EQ(Analytics::Instance, &analytics);
    EXPECT_EQ(sdks.gameAnalytics->InitializeCount(), 1);
    EXPECT_EQ(analytics.GetGameObject().GetScene(), &engine.GetScenes().GetDontDestroyOnLoadScene());
    Destroy(analytics.GetGameObject());
    // The destruction is checked after a frame has run. From then on the analytics reference must
    // not be used, and Instance has to be null so that callers do not reach a destroyed component.
    Frame();
    EXPECT_EQ(Analytics::Instance, nullptr);
}

TEST_F(AnalyticsTest, ItsOwnShowLogsSwitchesTheWholeLogWhenCreated) {
    {
        // As scene data makes it: the field is set before the component is created.
        ObjectBuildScope build;
        // The assignment must stay inside the build scope. This is a second component beside the
        // fixture's, and its setting is the one that must take effect.
        Make<Analytics>("Quiet").showLogs = false;
    }
    EXPECT_FALSE(Log::IsEnabled());
    // Goes through Instance, not a particular component, because the log switch is global and
    // applies whichever one is published.
    Analytics::Instance->InternetInStartEvent();
    Log::Error("an error elsewhere in the game");
    EXPECT_TRUE(logs.Lines().empty()) << logs.All();
    // Comparing the full list also shows that creating the two components sent no Firebase event
    // of its own.
    EXPECT_EQ(FirebaseNames(), std::vector<std::string>{"Internet_Connected_at_Start"}) << "still reported";
}

// A null expectation is a check as well: the loop then requires that the service received nothing,
// or that nothing was logged.
struct ExtraEventCase {
    const char* what;
    std::function<void(Analytics&)> send;
    const char* logLine;                  // nullptr: nothing logged
    const char* designEvent;              // nullptr: no GameAnalytics event
    // Not always the same text as designEvent. ReviewsErrorEvent and SendExtraEvent put
    // RateUs_Error_ in front for Firebase only, so NoStore arrives there as RateUs_Error_NoStore.
    const char* firebaseEvent;            // nullptr: no Firebase event
    // The internet events and the custom progression send a key with a value, giving an object.
    // The others that reach AppMetrica send one element, giving a quoted string.
    const char* appMetricaJson;           // nullptr: no AppMetrica event
    // The AppMetrica event name. Rows may leave it out because of the default; the custom
    // progression overrides it with GameData.
    const char* appMetricaEvent = "Extras";
};

TEST_F(AnalyticsTest, EachAddedEventReachesTheServicesItNames) {
    const ExtraEventCase cases[] = {
        {"no internet at start", [](Analytics& a) { a.NoInternetInStartEvent(); }, "Sending Progression Event: Internet",
         "Internet_NotConnected_at_Start", "Internet_NotConnected_at_Start", R"({"Internet_NotConnected_at_Start":"Start"})"},
        {"internet at start", [](Analytics& a) { a.InternetInStartEvent(); }, "Sending Progression Event: Internet",
         "Internet_Connected_at_Start", "Internet_Connected_at_Start", R"({"Internet_Connected_at_Start":"Start"})"},
        {"no internet in game", [](Analytics& a) { a.NoInternetInGameEvent(); }, "Sending Progression Event: Internet",
         "Internet_Not_Connected_InGame", "Internet_Not_Connected_InGame", R"({"Internet_Not_Connected_InGame":"InGame"})"},
        {"retry", [](Analytics& a) { a.RetryInternetEvent(); }, "Sending Progression Event: Internet",
         "Internet_Connected_Retry", "Internet_Connected_Retry", R"({"Internet_Connected_Retry":"InGame"})"},
        {"review error", [](Analytics& a) { a.ReviewsErrorEvent("NoStore"); }, "Sending Progression Event:NoStore",
         "NoStore", "RateUs_Error_NoStore", R"("NoStore")"},
        {"extra", [](Analytics& a) { a.SendExtraEvent("Later"); }, "Sending Progression Event:Later", "Later",
         "RateUs_Error_Later", R"("Later")"},
        {"rate us", [](Analytics& a) { a.RateUsEvent("Rated"); }, "Sending Rate Us Event:Rated", "Rated", "Rated",
         R"("Rated")"},
        {"punch", [](Analytics& a) { a.SelectingPunchEvent("Hammer"); }, "Selected Punch Is :Hammer", "Hammer", "Hammer",
         R"("Hammer")"},
        {"stars", [](Analytics& a) { a.RateUsStarsEvent("Stars_4"); }, "Sending Rate Us Event:Stars_4", nullptr, "Stars_4",
         R"("Stars_4")"},
        {"network detail", [](Analytics& a) { a.GetNetworkDetail(); }, "Getting Network Details", nullptr, nullptr, nullptr},
        {"consent", [](Analytics& a) { a.Report_Consent("Consent_Given"); }, nullptr, nullptr, "Consent_Given", nullptr},
        {"custom progression", [](Analytics& a) { a.CustomProgressionEventSingleMode(GAProgressionStatus::Fail, 9, "Boss_2"); },
         "Sending Progression Event: Boss_2", nullptr, "FailBoss_2", R"({"Boss_2":"Fail"})", "GameData"},
    };
    for (const ExtraEventCase& c : cases) {
        SCOPED_TRACE(c.what);
        logs.Clear();
        const size_t designs = sdks.gameAnalytics->DesignEvents().size();
        const size_t firebase = sdks.firebase->Events().size();
        const size_t appMetrica = sdks.appMetrica->Events().size();
        c.send(analytics);

        if (c.logLine) {
            // Counts lines of all levels, so a stray warning beside the expected line fails the
            // row. The ASSERT also makes the index below valid.
            ASSERT_EQ(logs.Lines().size(), 1u) << logs.All();
            // The whole text is compared, spacing included: the internet events have a space after
            // the colon and the review error has none.
            EXPECT_EQ(logs.Lines()[0].text, c.logLine);
        } else {
            EXPECT_TRUE(logs.Lines().empty()) << logs.All();
        }
        const auto designsNow = sdks.gameAnalytics->DesignEvents();
        // Adds one or zero depending on the row, so an event sent to a service that should get
        // none is caught here.
        ASSERT_EQ(designsNow.size(), designs + (c.designEvent ? 1 : 0));
        if (c.designEvent) {
            EXPECT_EQ(designsNow.back(), c.designEvent);
        }
        const auto firebaseNow = sdks.firebase->Events();
        ASSERT_EQ(firebaseNow.size(), firebase + (c.firebaseEvent ? 1 : 0));
        if (c.firebaseEvent) {
            EXPECT_EQ(firebaseNow.back().name, c.firebaseEvent);
        }
        const auto appMetricaNow = sdks.appMetrica->Events();
        ASSERT_EQ(appMetricaNow.size(), appMetrica + (c.appMetricaJson ? 1 : 0));
        if (c.appMetricaJson) {
            EXPECT_EQ(appMetricaNow.back(), (FakeAppMetrica::Event{c.appMetricaEvent, c.appMetricaJson}));
        }
    }
    // The table has no column for progression events, so they are checked once at the end. The
    // single entry comes from the last row, which means the other eleven sent none. The level 9
    // passed in that row appears in none of the expected values; the custom name takes its place.
    const std::vector<FakeGameAnalytics::Progression> custom{{GAProgressionStatus::Fail, "Boss_2"}};
    EXPECT_EQ(sdks.gameAnalytics->Progressions(), custom) << "the custom progression is a progression event";
}

// Differs from AnalyticsManager, which reports the same level as Level7 to GameAnalytics and
// StartLevel7 to Firebase. Dashboards or queries that match on names have to allow for both
// spellings.
TEST_F(AnalyticsTest, ProgressionIsNamedLevelUnderscoreNumberAndLoggedWithoutItsStatus) {
    analytics.ProgressionEventSingleMode(GAProgressionStatus::Start, 7);
    EXPECT_EQ(logs.Lines().back().text, "Sending Progression Event: Level_7");
    const std::vector<FakeGameAnalytics::Progression> progression{{GAProgressionStatus::Start, "Level_7"}};
    EXPECT_EQ(sdks.gameAnalytics->Progressions(), progression);
    EXPECT_EQ(FirebaseNames(), std::vector<std::string>{"StartLevel_7"});
    const std::vector<FakeAppMetrica::Event> gameData{{"GameData", R"({"Level_7":"Start"})"}};
    EXPECT_EQ(sdks.appMetrica->Events(), gameData);

    // With several modes the underscore is absent from the GameAnalytics name, as it is in
    // AnalyticsManager; only the JSON keys carry it.
    analytics.ProgressionEventMultipleModes(GAProgressionStatus::Complete, 2, 5);
    EXPECT_EQ(sdks.gameAnalytics->Progressions().back(), (FakeGameAnalytics::Progression{GAProgressionStatus::Complete, "Mode2Level5"}));
    EXPECT_EQ(sdks.appMetrica->Events().back().json, R"({"Mode_2":{"Level_5":"Complete"}})");
}

TEST_F(AnalyticsTest, AFailedInterstitialNamesTheSdkFailedAndRevenueSkipsAdjust) {
    analytics.SendFailedInterEvent();
    // Only the interstitial differs here. AnalyticsManager names the SDK AppLovinAdmob for both
    // failures, and so does this component for the rewarded one below.
    EXPECT_EQ(sdks.gameAnalytics->AdEvents().back(),
              (FakeGameAnalytics::Ad{GAAdAction::FailedShow, GAAdType::Interstitial, "Failed", "Interstitial"}));
    analytics.SendFailedRewardedEvent();
    EXPECT_EQ(sdks.gameAnalytics->AdEvents().back().sdkName, "AppLovinAdmob");

    // Set before Initialize so that the fake answers the dependency check during the call.
    // Firebase is then ready without running a frame, which the ASSERT below confirms before any
    // revenue is reported.
    sdks.firebase->dependencyAnswer = DependencyStatus::Available;
    (void)Make<FirebaseManager>("Firebase").Initialize();
    ASSERT_TRUE(FirebaseManager::IsFirebaseInitialized());
    sdks.firebase->ClearCalls();
    // Read after ClearCalls, so the starting index is right whether or not clearing empties the
    // event list, and start-up events stay out of the comparison.
    const size_t firebaseBefore = sdks.firebase->Events().size();
    logs.Clear();
    analytics.RevReport_Max("any-unit", {"impression-unit", "BANNER", "AppLovin", "", 0.02});
    analytics.RevReport_Admob({4000, "USD", 0}, AppmetricaAnalytics::AdFormat::Rewarded, "admob-unit");
    EXPECT_EQ(logs.Count(LogLevel::Info, "Rev reporting for max"), 1) << logs.All();
    EXPECT_EQ(logs.Count(LogLevel::Info, "Rev reporting for admob"), 1) << logs.All();
    // Neither report may reach Adjust, although AppMetrica receives one revenue entry for each of
    // them.
    EXPECT_TRUE(sdks.adjust->Revenues().empty());
    EXPECT_EQ(sdks.appMetrica->Revenues().size(), 2u);
    std::vector<std::string> firebase;
    const auto events = sdks.firebase->Events();
    for (size_t i = firebaseBefore; i < events.size(); ++i) firebase.push_back(events[i].name);
    // Covers both reports together and in order, so swapping the two calls above or the events
    // within a report fails it.
    EXPECT_EQ(firebase, (std::vector<std::string>{"ad_banner", "paid_ad_impression", "ad_impression", "paid_ad_impression"}));
}

// Looks the component up by text, the way level data refers to it. Renaming the class, the field
// or a method without its registration would pass the compiler and fail here.
TEST_F(AnalyticsTest, LevelDataFindsItsSwitchAndItsOperations) {
    const TypeInfo* type = TypeRegistry::Instance().Find("Analytics");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetKind(), TypeKind::Component);
    EXPECT_NE(type->FindField("showLogs"), nullptr);
    const MethodInfo* rateUs = type->FindMethod("RateUsEvent");
    ASSERT_NE(rateUs, nullptr);
    // The reflected call takes the receiver as a Component pointer and the argument as a
    // std::string, and must end in the same report as a direct call.
    rateUs->call(static_cast<Component*>(&analytics), std::string("FromAButton"));
    EXPECT_EQ(FirebaseNames(), std::vector<std::string>{"FromAButton"});
    ASSERT_NE(type->FindMethod("NoInternetInStartEvent"), nullptr);
}

TEST_F(AnalyticsTest, AdjustUpdateOptionKeepsThePersonalisationFlag) {
    analytics.AdjustUpdateOption(true, true);
    EXPECT_EQ(analytics.adsPersonalized, 1);
    EXPECT_EQ(analytics.adUserData, 1);
    // The first argument is true in both calls and only the second changes. Both fields follow it,
    // from 1 and 1 to 0 and 0, so they mirror the second argument alone.
    analytics.AdjustUpdateOption(true, false);
    EXPECT_EQ(analytics.adsPersonalized, 0);
    EXPECT_EQ(analytics.adUserData, 0);
    EXPECT_TRUE(sdks.firebase->Events().empty() && sdks.adjust->Revenues().empty()) << "nothing is sent";
}

} // namespace
} // namespace wf::test
