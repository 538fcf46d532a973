/*
 * Checks AnalyticsManager from creation through start-up to its progression reports, using fake
 * SDKs that record what they receive. One progression call fans out to GameAnalytics, Firebase and
 * AppMetrica, each with its own spelling of the level, and to the log. Further tests cover the
 * showLogs switch, the manager's place in the loading scene and the JSON builder behind the
 * AppMetrica payloads. Tests that need the network state set before a manager exists, or need no
 * manager, use plain TEST instead of the fixture.
 */
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "services/analytics/AnalyticsManager.h"
#include "tests/services/support/ServiceTest.h"

namespace wf::test {
namespace {

class AnalyticsManagerTest : public ServiceTest {
protected:
    AnalyticsManager& manager = Make<AnalyticsManager>("Analytics");
};

TEST_F(AnalyticsManagerTest, StartsAtOnceWithANetwork) {
    EXPECT_EQ(AnalyticsManager::Instance, &manager);
    Task<void> started = manager.Initialize();
    // No frame runs between the call and this check, so start-up has to finish within Initialize
    // itself.
    EXPECT_TRUE(started.IsCompletedSuccessfully());
    EXPECT_EQ(sdks.gameAnalytics->InitializeCount(), 1);
    EXPECT_EQ(logs.Count(LogLevel::Info, "Task Initialization Complete: Analytics Manager"), 1);
    EXPECT_EQ(Application::GetSleepTimeout(), SleepTimeout::NeverSleep);
    EXPECT_EQ(manager.GetGameObject().GetScene(), &engine.GetScenes().GetDontDestroyOnLoadScene());
}

// The fixture creates its manager as a member, before a test body runs, which is too late to
// change the reachability. This test therefore builds its own surroundings. Locals are destroyed
// in reverse order, so the fakes declared first outlive the engine.
TEST(AnalyticsManagerStartup, WithoutANetworkItIsCompleteFromCreation) {
    FakeSdks sdks;
    Engine engine;
    LogCapture logs;
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    auto& manager = GameObject::Create("Analytics").AddComponent<AnalyticsManager>();
    EXPECT_TRUE(manager.IsComplete());
    EXPECT_EQ(logs.Count(LogLevel::Warning, "No internet connection - completing task early"), 1);
    // Initialize on a manager that is already complete must still return a finished task, and
    // GameAnalytics must have been initialised once, not twice.
    EXPECT_TRUE(manager.Initialize().IsCompletedSuccessfully());
    EXPECT_EQ(sdks.gameAnalytics->InitializeCount(), 1);
}

TEST_F(AnalyticsManagerTest, ShowLogsOffSilencesEveryLineButStillReports) {
    // As scene data makes it: the field is set before the manager is created.
    AnalyticsManager* quiet = nullptr;
    {
        // showLogs has to be set while this scope is alive, which is why the inner braces end
        // straight after the assignment.
        ObjectBuildScope build;
        quiet = &Make<AnalyticsManager>("Quiet analytics");
        quiet->showLogs = false;
    }
    // Hides the fixture's member of the same name, so the calls below go to the quiet manager.
    AnalyticsManager& manager = *quiet;
    (void)manager.Initialize();
    manager.ProgressionEventSingleMode(GAProgressionStatus::Start, 3);
    manager.ShowLogs("a status line");
    // Written through Log directly, not through the manager: the switch covers the whole log,
    // errors included.
    Log::Warning("a warning elsewhere in the game");
    Log::Error("an error elsewhere in the game");
    EXPECT_TRUE(logs.Lines().empty()) << logs.All();
    EXPECT_EQ(sdks.gameAnalytics->Progressions().size(), 1u);
    EXPECT_EQ(sdks.firebase->EventNames(), std::vector<std::string>{"StartLevel3"});
    EXPECT_EQ(sdks.appMetrica->Events().size(), 1u);
}

TEST(AnalyticsManagerInTheLoadingScene, IsCreatedBeforeAnyOtherServiceManager) {
    // Objects are created in the order of the scene's tree; the manager's
    // log switch must come before the first manager's no-network warning.
    const auto scene = nlohmann::json::parse(ReadText(std::filesystem::path(WEBFLING_ASSET_ROOT) / "Scenes/Loading.json"));
    const std::vector<std::string> managers{"UmpManager", "AdsCaller", "AdsManager", "AdmobManager", "FirebaseManager",
                                            "AnalyticsManager"};
    std::vector<std::string> order;
    // A std::function, because the lambda calls itself by name for the children. It visits an
    // object's own components before its children, and the empty-array defaults let objects
    // without either key pass.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& object) {
        for (const auto& c : object.value("components", nlohmann::json::array()))
            if (std::find(managers.begin(), managers.end(), c.value("type", "")) != managers.end()) order.push_back(c["type"]);
        for (const auto& child : object.value("children", nlohmann::json::array())) walk(child);
    };
    for (const auto& object : scene["objects"]) walk(object);
    // Six matches are expected, so taking one manager out of the scene stops the test here. It
    // also keeps front() off an empty vector.
    ASSERT_EQ(order.size(), managers.size());
    // Only the first place is fixed; the other five managers may come in any order.
    EXPECT_EQ(order.front(), "AnalyticsManager");
}

TEST_F(AnalyticsManagerTest, ShowLogsOnWritesStatusLines) {
    (void)manager.Initialize();
    EXPECT_TRUE(manager.AreLogsEnabled());
    manager.ShowLogs("a status line");
    EXPECT_EQ(logs.Count(LogLevel::Info, "a status line"), 1);
}

// One level is spelled differently by each service. Start of level 7 is Level7 for GameAnalytics,
// StartLevel7 for Firebase and the pair Level_7 and Start in the AppMetrica JSON.
struct ProgressionCase {
    GAProgressionStatus status;
    int level;
    const char* gameAnalyticsName;
    const char* firebaseEvent;
    const char* appMetricaJson;
    const char* logLine;
};

TEST_F(AnalyticsManagerTest, SingleModeProgressionReachesAllThreeServices) {
    const ProgressionCase cases[] = {
        {GAProgressionStatus::Start, 7, "Level7", "StartLevel7", R"({"Level_7":"Start"})",
         "Sending Progression Event: Level7 : Start"},
        {GAProgressionStatus::Complete, 6, "Level6", "CompleteLevel6", R"({"Level_6":"Complete"})",
         "Sending Progression Event: Level6 : Complete"},
        {GAProgressionStatus::Fail, 120, "Level120", "FailLevel120", R"({"Level_120":"Fail"})",
         "Sending Progression Event: Level120 : Fail"},
    };
    // The fakes are not cleared between rows, so after row i each list must hold i + 1 entries:
    // one after the first row, three after the last.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const ProgressionCase& c = cases[i];
        SCOPED_TRACE(c.firebaseEvent);
        logs.Clear();
        manager.ProgressionEventSingleMode(c.status, c.level);
        ASSERT_EQ(sdks.gameAnalytics->Progressions().size(), i + 1);
        EXPECT_EQ(sdks.gameAnalytics->Progressions().back(), (FakeGameAnalytics::Progression{c.status, c.gameAnalyticsName}));
        ASSERT_EQ(sdks.firebase->Events().size(), i + 1);
        EXPECT_EQ(sdks.firebase->Events().back().name, c.firebaseEvent);
        EXPECT_TRUE(sdks.firebase->Events().back().parameters.empty());
        ASSERT_EQ(sdks.appMetrica->Events().size(), i + 1);
        EXPECT_EQ(sdks.appMetrica->Events().back(), (FakeAppMetrica::Event{"GameData", c.appMetricaJson}));
        EXPECT_EQ(logs.Count(LogLevel::Info, c.logLine), 1) << logs.All();
    }
}

// Mode 2 and level 5 are joined without a separator for GameAnalytics and Firebase, while
// AppMetrica gets them as nested keys with underscores and the status innermost.
TEST_F(AnalyticsManagerTest, MultipleModesProgressionNestsModeAndLevel) {
    manager.ProgressionEventMultipleModes(GAProgressionStatus::Complete, 2, 5);
    EXPECT_EQ(sdks.gameAnalytics->Progressions()[0],
              (FakeGameAnalytics::Progression{GAProgressionStatus::Complete, "Mode2Level5"}));
    EXPECT_EQ(sdks.firebase->EventNames(), std::vector<std::string>{"CompleteMode2Level5"});
    EXPECT_EQ(sdks.appMetrica->Events(),
              (std::vector<FakeAppMetrica::Event>{{"GameData", R"({"Mode_2":{"Level_5":"Complete"}})"}}));
    EXPECT_EQ(logs.Count(LogLevel::Info, "Sending Progression Event: Mode2Level5"), 1);
}

// The last element becomes the innermost value and each earlier one a key around it, so a, b, c, d
// gives three nested objects. A single element is a bare JSON string, and an empty list gives
// empty text, which is not valid JSON.
TEST(AppmetricaJson, NestsEveryElementButTheLast) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, ""},
        {{"e1"}, R"("e1")"},
        {{"Level_7", "Start"}, R"({"Level_7":"Start"})"},
        {{"Mode_1", "Level_2", "Fail"}, R"({"Mode_1":{"Level_2":"Fail"}})"},
        {{"a", "b", "c", "d"}, R"({"a":{"b":{"c":"d"}}})"},
        // Outside text (a reward name, an error) cannot break the JSON.
        {{"say \"hi\"", "back\\slash\n"}, R"({"say \"hi\"":"back\\slash\n"})"},
    };
    for (const auto& [elements, json] : cases) EXPECT_EQ(AppmetricaAnalytics::GetJsonFromParams(elements), json);
}

TEST(AppmetricaJson, AnEmptyListSendsNothing) {
    FakeSdks sdks;
    // With no elements there is no payload to send, so the call must return without reporting.
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::Extras, {});
    EXPECT_TRUE(sdks.appMetrica->Events().empty());
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::Extras, {"only"});
    EXPECT_EQ(sdks.appMetrica->Events(), (std::vector<FakeAppMetrica::Event>{{"Extras", R"("only")"}}));
}

} // namespace
} // namespace wf::test
