/*
 * Tests the application-level services and two small core helpers, logging and layer names. The
 * platform side is played by lambdas that the tests install in Application: a URL opener, a sleep
 * timeout applier and a reachability query. They record calls or return a local variable, which
 * shows when Application calls out and when it falls back on its own stored value.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace wf {
namespace {

TEST(Application, OpensOnlyWebLinks) {
    Engine engine;
    std::vector<std::string> opened;
    // Records what gets through the filter and reports success, so a false result from OpenURL
    // comes from the refusal alone.
    Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    LogCapture logs;
    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://example.org/privacy", true}, {"HTTP://example.org", true},
        {"file:///etc/passwd", false},         {"javascript:alert(1)", false},
        {"intent://scan/#Intent;end", false},  {"https://", false},
        {"https://a.org/\nfile:///x", false},  {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Application::OpenURL(c.url), c.opens) << c.url;
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "refused"), 6);
}

TEST(Application, FocusAndPauseReachActiveComponents) {
    Engine engine;
    struct Listener : Component {
        std::vector<std::string> seen;
        void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
        void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    };
    auto& l = GameObject::Create().AddComponent<Listener>();
    engine.SetFocus(false);
    engine.SetPaused(true);
    // Setting the same state again sends no second event, so only one "pause" is expected.
    engine.SetPaused(true);
    engine.SetPaused(false);
    engine.SetFocus(true);
    EXPECT_EQ(l.seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_FALSE(Application::IsPaused());
}

TEST(Application, SleepTimeoutReachesThePlatformAtOnceAndWhenItsSwitchArrives) {
    Engine engine;
    std::vector<int> applied;
    Application::SetSleepTimeout(SleepTimeout::NeverSleep);
    Application::SetSleepTimeoutApplier([&](int value) { applied.push_back(value); });
    EXPECT_EQ(applied, std::vector<int>{SleepTimeout::NeverSleep}) << "the value set before the switch was installed";
    Application::SetSleepTimeout(SleepTimeout::SystemSetting);
    Application::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(applied, (std::vector<int>{SleepTimeout::NeverSleep, SleepTimeout::SystemSetting, SleepTimeout::NeverSleep}));
    // With the applier removed nothing more is recorded, yet the new value is still stored and can
    // be read back.
    Application::SetSleepTimeoutApplier({});
    Application::SetSleepTimeout(SleepTimeout::SystemSetting);
    EXPECT_EQ(applied.size(), 3u);
    EXPECT_EQ(Application::GetSleepTimeout(), SleepTimeout::SystemSetting);
}

TEST(Application, ReachabilityIsThePlatformsAnswerWhenItHasAQueryElseTheValueSet) {
    Engine engine;
    EXPECT_EQ(Application::GetInternetReachability(), NetworkReachability::NotReachable) << "nothing set";
    Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(Application::GetInternetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    NetworkReachability platform = NetworkReachability::NotReachable;
    // The query takes precedence over the value set above but does not erase it. It captures
    // platform by reference, so the assignment below changes the next answer.
    Application::SetReachabilityQuery([&] { return platform; });
    EXPECT_EQ(Application::GetInternetReachability(), NetworkReachability::NotReachable);
    platform = NetworkReachability::ReachableViaLocalAreaNetwork;
    EXPECT_EQ(Application::GetInternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork)
        << "asked each time, not remembered";
    // Removing the query brings back the value set earlier.
    Application::SetReachabilityQuery({});
    EXPECT_EQ(Application::GetInternetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
}

TEST(Log, OneSwitchSilencesEveryLevel) {
    LogCapture logs;
    Log::SetEnabled(false);
    Log::Info("a");
    Log::Warning("b");
    Log::Error("c");
    // The switch is global, so it must be turned on again for later tests too. Messages logged
    // while it was off are dropped, not held back.
    Log::SetEnabled(true);
    Log::Error("d ", 4);
    ASSERT_EQ(logs.Lines().size(), 1u);
    EXPECT_EQ(logs.Lines()[0].text, "d 4");
}

TEST(Layers, NamesAndMasks) {
    Layers::SetName(12, "Overlay");
    EXPECT_EQ(Layers::NameToLayer("Overlay"), 12);
    // The unknown name adds no bit, leaving 1 + 4096 = 4097.
    EXPECT_EQ(Layers::GetMask({"Default", "Overlay", "NoSuchLayer"}), (1u << 0) | (1u << 12));
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    // Layer names are shared by the whole process; the reset keeps "Overlay" from leaking into
    // other tests.
    Layers::ResetNames();
    EXPECT_EQ(Layers::NameToLayer("Overlay"), -1);
}

} // namespace
} // namespace wf
