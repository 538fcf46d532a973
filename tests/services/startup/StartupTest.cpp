/*
 * Tests how the start-up orchestrator waits for a list of services, using fakes that report after
 * a set delay or not at all. Make builds the orchestrator and its fakes, Initialize returns one
 * task for the whole list, and the tests tick the engine until that task completes. Without a
 * network the task completes at once; with one it waits for the reports or for the time-out.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "services/startup/ThirdPartyInitializationManager.h"

namespace wf {
namespace {

// A service that reports itself up `reportAfter` seconds of game time after
// it was started (never when negative), recording when it was started.
class FakeService : public BaseThirdPartyManager {
public:
    float reportAfter = 0;
    int reports = 1;
    std::vector<std::string>* startOrder = nullptr;

    // The report routine is started before the wait, because the task stays suspended in
    // AwaitCompletion until a report, the time-out or the lack of a network completes it.
    Task<void> Initialize() override {
        if (startOrder) startOrder->push_back(GetGameObject().GetName());
        if (reportAfter >= 0) StartRoutine(Report());
        co_await AwaitCompletion();
    }

private:
    Routine Report() {
        co_await WaitForSeconds{reportAfter};
        // Repeating the call in one frame lets a test send a second report after the service has
        // already completed.
        for (int i = 0; i < reports; ++i) OnInitializationComplete(GetGameObject().GetName());
    }
};

struct StartupFixture : ::testing::Test {
    Engine engine;
    LogCapture logs;
    ThirdPartyInitializationManager* orchestrator = nullptr;

    // Set the reachability before calling this: the services look at the network when they are
    // created, as the warnings counted straight after Make show.
    void Make(std::initializer_list<std::pair<const char*, float>> services, std::vector<std::string>* order = nullptr) {
        orchestrator = &GameObject::Create("Startup").AddComponent<ThirdPartyInitializationManager>();
        for (auto [name, after] : services) {
            auto& s = GameObject::Create(name).AddComponent<FakeService>();
            s.reportAfter = after;
            s.startOrder = order;
            orchestrator->_thirdPartyTasks.emplace_back(&s);
        }
    }
    // Frames of 1/60 s until the task completes or the time runs out; returns game seconds.
    double RunUntil(const Task<void>& task, double seconds) {
        // This clock follows the time scale, so at scale 0 the time limit would not be reached;
        // the time-out test ticks by frame count instead.
        const double start = Time::GetTime();
        while (!task.IsCompleted() && Time::GetTime() - start < seconds) engine.Tick(1.0f / 60);
        return Time::GetTime() - start;
    }
};

TEST_F(StartupFixture, WithoutNetworkEveryServiceIsStartedAtCreation) {
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    std::vector<std::string> order;
    Make({{"Consent", 5}, {"Ads", 2}, {"Analytics", 0}}, &order);
    // One warning for each of the three services, logged before Initialize is called.
    EXPECT_EQ(logs.Count(LogLevel::Warning, "No internet connection - completing task early"), 3);
    Task<void> all = orchestrator->Initialize();
    EXPECT_TRUE(all.IsCompletedSuccessfully()) << "no frame needed";
    EXPECT_EQ(order, (std::vector<std::string>{"Consent", "Ads", "Analytics"}));
    // Their later reports only log.
    for (int i = 0; i < 400; ++i) engine.Tick(1.0f / 60);
    // The 400 frames cover about 6.7 s, which is past the slowest delay of 5 s, so the Consent
    // report has arrived by now.
    EXPECT_EQ(logs.Count(LogLevel::Info, "Task Initialization Complete: Consent"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "did not report"), 0);
}

TEST_F(StartupFixture, WithNetworkItWaitsForTheSlowestService) {
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    Make({{"Ads Caller", 2}, {"Ads Manager", 0}});
    Task<void> all = orchestrator->Initialize();
    EXPECT_FALSE(all.IsCompleted());
    const double took = RunUntil(all, 5);
    EXPECT_TRUE(all.IsCompletedSuccessfully());
    EXPECT_GE(took, 2.0 - TimeEpsilon);
    // The margin of 0.05 s is three frames of 1/60 s, enough for the routine and the waiting tasks
    // to resume after the 2 s delay.
    EXPECT_LT(took, 2.05);
}

TEST_F(StartupFixture, CarrierDataCountsAsANetwork) {
    Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(BaseThirdPartyManager::HasInternetConnection());
}

TEST_F(StartupFixture, AnEmptyListCompletesAtOnce) {
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    Make({});
    EXPECT_TRUE(orchestrator->Initialize().IsCompletedSuccessfully());
}

TEST_F(StartupFixture, ASecondReportChangesNothing) {
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    Make({{"Firebase", 0.1f}});
    // Make sets only the delay, so the number of reports is changed here, before Initialize starts
    // the routine that reads it.
    dynamic_cast<FakeService&>(*orchestrator->_thirdPartyTasks[0]).reports = 2;
    Task<void> all = orchestrator->Initialize();
    RunUntil(all, 1);
    EXPECT_TRUE(all.IsCompletedSuccessfully());
    // Both reports are logged, but the task completes once and the second report raises no error.
    EXPECT_EQ(logs.Count(LogLevel::Info, "Task Initialization Complete: Firebase"), 2);
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

TEST_F(StartupFixture, ASilentServiceIsCountedAsStartedAfterTheTimeOut) {
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    // A delay of -1 means the report routine is not started at all, while a delay of 0 still
    // elapses with game time stopped.
    Make({{"UmpManager", -1}, {"Analytics Manager", 0}});
    // Real time, so a game paused at time scale 0 cannot hold the start-up.
    Time::SetTimeScale(0);
    Task<void> all = orchestrator->Initialize();
    // Nine seconds of frames must not be enough and up to two more must be, which places the
    // time-out between 9 and 11 s of real time.
    for (int i = 0; i < 9 * 60; ++i) engine.Tick(1.0f / 60);
    EXPECT_FALSE(all.IsCompleted());
    for (int i = 0; i < 2 * 60 && !all.IsCompleted(); ++i) engine.Tick(1.0f / 60);
    EXPECT_TRUE(all.IsCompletedSuccessfully());
    EXPECT_EQ(logs.Count(LogLevel::Warning, "UmpManager did not report"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "Analytics Manager did not report"), 0);
}

TEST_F(StartupFixture, AMissingEntryIsReportedAndTheRestStart) {
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    Make({{"Ads", 0}});
    // Inserting the empty reference at the front gives it index 0, the one named in the warning,
    // and moves Ads to index 1.
    orchestrator->_thirdPartyTasks.insert(orchestrator->_thirdPartyTasks.begin(), Ref<BaseThirdPartyManager>());
    EXPECT_TRUE(orchestrator->Initialize().IsCompletedSuccessfully());
    EXPECT_EQ(logs.Count(LogLevel::Warning, "_thirdPartyTasks[0] is missing"), 1);
}

} // namespace
} // namespace wf
