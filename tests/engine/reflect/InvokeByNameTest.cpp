// Operations called by name: delayed calls through the engine's scheduler on
// game time, routines by name and the errors of names that do not exist.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "tests/engine/reflect/ReflectTestTypes.h"

namespace wf::test {
namespace {

class InvokeByNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        Recorder::Calls().clear();
        recorder.id.assign(1, 'r');
        TypeRegistry::Instance(); // as any program using reflection does before its first frame
    }
    Engine engine;
    GameObject& object = engine.CreateObject("R");
    Recorder& recorder = object.AddComponent<Recorder>();
};

TEST_F(InvokeByNameTest, ADelayedCallFiresAtItsGameTimeUnderSlowMotion) {
    engine.GetTime().timeScale = 0.25f;
    recorder.Invoke("Ping", 1.0f);
    // 0.1 s frames at a quarter speed: one second of game time takes 40 frames.
    for (int frame = 1; frame < 40; ++frame) {
        engine.Tick(0.1f);
        ASSERT_TRUE(Recorder::Calls().empty()) << "fired early, in frame " << frame;
    }
    engine.Tick(0.1f);
    EXPECT_EQ(Recorder::Calls(), std::vector<std::string>{"r.Ping"});
    EXPECT_NEAR(engine.GetTime().time, 1.0, 1e-6);
    engine.Tick(0.1f);
    EXPECT_EQ(Recorder::Calls().size(), 1u);
}

TEST_F(InvokeByNameTest, AnUnknownNameIsReportedWithTypeAndOperation) {
    LogCapture log;
    recorder.Invoke("Explode", 0);
    recorder.Invoke("Count", 0); // needs an argument
    engine.Tick(0.02f);
    EXPECT_EQ(log.Count(LogLevel::Error, "Recorder has no operation \"Explode\""), 1) << log.All();
    EXPECT_EQ(log.Count(LogLevel::Error, "Recorder.Count takes an argument (int)"), 1) << log.All();
    EXPECT_TRUE(Recorder::Calls().empty());
}

TEST_F(InvokeByNameTest, AnUnregisteredTypeIsReported) {
    struct Plain final : Component {};
    Plain& plain = object.AddComponent<Plain>();
    std::string error;
    EXPECT_FALSE(TypeRegistry::Call(plain, "Ping", error));
    EXPECT_NE(error.find("is not registered, so it has no operation \"Ping\""), std::string::npos) << error;
}

TEST_F(InvokeByNameTest, OperationsWithAnArgumentAndRoutinesByName) {
    std::string error;
    ASSERT_TRUE(TypeRegistry::Call(recorder, "Say", std::string("hello"), error)) << error;
    EXPECT_FALSE(TypeRegistry::Call(recorder, "Say", error));
    EXPECT_EQ(error, "Recorder.Say takes an argument (string)");
    // A routine called by name starts on its component and runs on.
    recorder.Invoke("Blink", 0);
    engine.Tick(0.02f);
    EXPECT_EQ(Recorder::Calls(), (std::vector<std::string>{"r.Say(hello)", "r.Blink start"}));
    engine.Tick(0.02f);
    EXPECT_EQ(Recorder::Calls().back(), "r.Blink end");
}

TEST_F(InvokeByNameTest, InheritedOperationsAreFound) {
    std::string error;
    ASSERT_TRUE(TypeRegistry::Call(recorder, "SetEnabled", false, error)) << error;
    EXPECT_FALSE(recorder.IsEnabled());
}

} // namespace
} // namespace wf::test
