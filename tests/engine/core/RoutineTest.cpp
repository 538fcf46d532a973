/*
 * Tests coroutines that a component starts and the engine resumes at set points of its frames.
 * Runner's routines note each step with the frame number in front, so one list shows both the
 * order of the steps and the frame each ran in. The fixture creates the engine, then the object
 * and its Runner, and moves time on only through Frames.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace wf {
namespace {

struct Runner : Component {
    std::vector<std::string> log;
    // Before the first tick the frame count is 0, so whatever runs inside StartRoutine itself is
    // noted as "0:".
    void Note(std::string s) { log.push_back(std::to_string(Time::FrameCount()) + ":" + std::move(s)); }

    Routine Frames() {
        Note("a");
        co_await NextFrame{};
        Note("b");
        co_await NextFrame{};
        Note("c");
    }
    Routine Seconds(float s) {
        co_await WaitForSeconds{s};
        Note("scaled");
    }
    Routine RealSeconds(float s) {
        co_await WaitForSecondsRealtime{s};
        Note("real");
    }
    Routine AtEnd() {
        co_await EndOfFrame{};
        Note("end");
    }
    Routine Child() {
        Note("child-in");
        co_await NextFrame{};
        Note("child-out");
    }
    Routine Parent() {
        Note("parent-in");
        co_await Child();
        Note("parent-out");
    }
    Routine Forever() {
        for (;;) {
            Note("tick");
            co_await NextFrame{};
        }
    }
    Routine StopsItself() {
        Note("before");
        // The call returns into the routine being stopped, which goes on to its next wait and is
        // never resumed from there.
        StopAllRoutines();
        co_await NextFrame{};
        Note("after");
    }
    Routine Throws() {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
};

struct RoutineFixture : ::testing::Test {
    Engine engine;
    GameObject& go = GameObject::Create("R");
    Runner& r = go.AddComponent<Runner>();
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) engine.Tick(dt);
    }
};

TEST_F(RoutineFixture, RunsToFirstWaitAtOnceThenOnceAFrame) {
    r.StartRoutine(r.Frames());
    EXPECT_EQ(r.log, (std::vector<std::string>{"0:a"}));
    Frames(3);
    EXPECT_EQ(r.log, (std::vector<std::string>{"0:a", "1:b", "2:c"}));
}

TEST_F(RoutineFixture, ScaledWaitFollowsTimeScaleAndRealWaitDoesNot) {
    Time::SetTimeScale(0.25f);
    r.StartRoutine(r.Seconds(1.0f));
    r.StartRoutine(r.RealSeconds(1.0f));
    Frames(60); // 1.2 s real, 0.3 s game
    EXPECT_EQ(r.log.size(), 1u);
    EXPECT_EQ(r.log[0].substr(r.log[0].find(':')), ":real");
    // Each tick adds 0.02 * 0.25 = 0.005 s of game time, so 1 s is reached at tick 200. Tick 201
    // is accepted as well, since rounding may leave the sum just short.
    Frames(150); // 3 s more real: 1.05 s game in all
    ASSERT_EQ(r.log.size(), 2u);
    EXPECT_NE(r.log[1].find("scaled"), std::string::npos);
    // Fired in the first frame whose game time reached 1 s: frame 200.
    EXPECT_TRUE(r.log[1] == "200:scaled" || r.log[1] == "201:scaled") << r.log[1];
}

TEST_F(RoutineFixture, EndOfFrameResumesInTheSameFrame) {
    r.StartRoutine(r.AtEnd());
    EXPECT_TRUE(r.log.empty());
    Frames(1);
    EXPECT_EQ(r.log, (std::vector<std::string>{"1:end"}));
}

TEST_F(RoutineFixture, AwaitingARoutineRunsItToTheEnd) {
    r.StartRoutine(r.Parent());
    // The child ends in frame 1 and the parent goes on in that same frame, so awaiting a routine
    // costs no extra frame.
    Frames(2);
    EXPECT_EQ(r.log, (std::vector<std::string>{"0:parent-in", "0:child-in", "1:child-out", "1:parent-out"}));
}

TEST_F(RoutineFixture, StoppedByNameHandleDeactivationAndDestruction) {
    RoutineHandle h = r.StartRoutine(r.Forever(), "Forever");
    Frames(2);
    r.StopRoutine(h);
    EXPECT_FALSE(r.IsRoutineRunning(h));
    Frames(2);
    // One note from the start and one from each of the first two ticks; the two ticks after the
    // stop add none.
    EXPECT_EQ(r.log.size(), 3u);

    r.log.clear();
    r.StartRoutine(r.Forever(), "Forever");
    r.StopRoutine("Forever");
    Frames(2);
    EXPECT_EQ(r.log.size(), 1u) << ::testing::PrintToString(r.log);

    r.log.clear();
    h = r.StartRoutine(r.Forever());
    go.SetActive(false);
    Frames(2);
    EXPECT_FALSE(r.IsRoutineRunning(h)) << "deactivating the object stops its routines";
    go.SetActive(true);
    Frames(2);
    EXPECT_EQ(r.log.size(), 1u) << "and they stay stopped";

    // Disabling only the component does not stop them.
    r.log.clear();
    h = r.StartRoutine(r.Forever());
    // The routine keeps running, so its note at the start and two more from the ticks make three.
    r.SetEnabled(false);
    Frames(2);
    EXPECT_EQ(r.log.size(), 3u);

    Destroy(go);
    Frames(1);
    // Asks the engine and not the Runner, which was destroyed along with its object.
    EXPECT_FALSE(engine.GetRoutines().IsRunning(h));
    EXPECT_EQ(engine.GetRoutines().Count(), 0u);
}

TEST_F(RoutineFixture, StartOnAnInactiveObjectIsRefused) {
    go.SetActive(false);
    LogCapture logs;
    EXPECT_FALSE(r.StartRoutine(r.Frames()).IsValid());
    EXPECT_EQ(logs.Count(LogLevel::Warning, "inactive"), 1);
}

TEST_F(RoutineFixture, StoppingItselfWhileRunningIsSafe) {
    r.StartRoutine(r.StopsItself());
    Frames(2);
    EXPECT_EQ(r.log, (std::vector<std::string>{"0:before"}));
}

TEST_F(RoutineFixture, AThrowingRoutineIsLoggedAndStopped) {
    LogCapture logs;
    r.StartRoutine(r.Throws(), "Throws");
    // The routine throws in the first of these ticks. The other two show that it isn't resumed, as
    // the error is logged just once.
    Frames(3);
    EXPECT_EQ(logs.Count(LogLevel::Error, "boom"), 1);
    EXPECT_EQ(engine.GetRoutines().Count(), 0u);
}

} // namespace
} // namespace wf
