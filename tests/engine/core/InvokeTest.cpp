/*
 * Tests calls scheduled by method name, with game time moved on by ticking an engine by hand. The
 * fixture installs a function that turns a name into a call on Bell, and Bell notes the game time
 * of each ring, so a test can check both how often and when it rang.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace wf {
namespace {

struct Bell : Component {
    std::vector<double> rings;
    void Ring() { rings.push_back(Time::GetTime()); }
    void Stop() { CancelInvoke("Ring"); }
};

// Stands in for the type registry: resolves Bell's operations by name.
bool BellInvoker(Component& target, std::string_view method, std::string& error) {
    auto* bell = dynamic_cast<Bell*>(&target);
    if (bell && method == "Ring") return bell->Ring(), true;
    if (bell && method == "Stop") return bell->Stop(), true;
    error = "no operation named '" + std::string(method) + "'";
    return false;
}

struct InvokeFixture : ::testing::Test {
    InvokeFixture() { InvokeScheduler::SetMethodInvoker(&BellInvoker); }
    ~InvokeFixture() override { InvokeScheduler::SetMethodInvoker(nullptr); }
    Engine engine;
    Bell& bell = GameObject::Create("Bell").AddComponent<Bell>();
};

TEST_F(InvokeFixture, FiresInGameTimeAtQuarterSpeed) {
    Time::SetTimeScale(0.25f);
    bell.Invoke("Ring", 0.5f);
    EXPECT_TRUE(bell.IsInvoking("Ring"));
    for (int i = 0; i < 99; ++i) engine.Tick(0.02f); // 0.495 s of game time
    EXPECT_TRUE(bell.rings.empty());
    // The hundredth tick brings game time to 100 * 0.02 * 0.25 = 0.5 s, the moment the call is
    // due.
    engine.Tick(0.02f);
    ASSERT_EQ(bell.rings.size(), 1u);
    EXPECT_NEAR(bell.rings[0], 0.5, 1e-6);
    EXPECT_FALSE(bell.IsInvoking("Ring"));
}

TEST_F(InvokeFixture, RepeatsAndCancels) {
    bell.InvokeRepeating("Ring", 0.1f, 0.1f);
    // Rings fall due at 0.1, 0.2 and 0.3 s; Stop then cancels the one due at 0.4 s, so ticking on
    // to 1 s still leaves three.
    bell.Invoke("Stop", 0.35f);
    for (int i = 0; i < 50; ++i) engine.Tick(0.02f);
    EXPECT_EQ(bell.rings.size(), 3u);
    EXPECT_FALSE(bell.IsInvoking());
}

TEST_F(InvokeFixture, UnknownNameIsLoggedAndDestroyedTargetSkipped) {
    LogCapture logs;
    bell.Invoke("Dance", 0);
    engine.Tick(0.02f);
    EXPECT_EQ(logs.Count(LogLevel::Error, "Dance"), 1);

    bell.Invoke("Ring", 0.05f);
    // The object goes at the end of the next tick, 0.02 s on, before its ring falls due.
    Destroy(bell.GetGameObject());
    engine.Tick(0.02f);
    for (int i = 0; i < 5; ++i) engine.Tick(0.02f); // would have rung; nothing may touch it
    EXPECT_EQ(logs.Count(LogLevel::Error), 1);
}

} // namespace
} // namespace wf
