#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/engine/core/Recorder.h"

namespace wf {
namespace {

using test::Journal;
using test::Recorder;

// A data source that takes a few frames to prepare (a worker thread that
// waits for the test's go-ahead), like a large scene file.
class SlowSource : public SceneSource {
public:
    std::atomic<bool> release{false};
    bool fail = false;
    bool HasScene(const std::string& name) const override { return name == "Slow"; }
    std::shared_ptr<const void> Prepare(const std::string&, std::string& error) const override {
        while (!release) std::this_thread::yield();
        if (fail) {
            error = "Slow.json: line 3: unexpected token";
            return nullptr;
        }
        return std::make_shared<int>(7);
    }
    bool Build(const std::shared_ptr<const void>& prepared, Scene&, std::string&) const override {
        GameObject::Create("Built" + std::to_string(*static_cast<const int*>(prepared.get())));
        return true;
    }
};

TEST(Scenes, SwitchDestroysAllButTheSurvivors) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    Engine engine;
    SceneManager& scenes = engine.GetScenes();
    scenes.RegisterScene("Menu", [&](Scene&) { GameObject::Create("MenuThing").AddComponent<Recorder>(j); });
    scenes.RegisterScene("Game", [&](Scene&) { GameObject::Create("GameThing").AddComponent<Recorder>(j); });
    ASSERT_TRUE(scenes.LoadScene("Menu"));
    GameObject& keeper = GameObject::Create("Keeper");
    keeper.AddComponent<Recorder>(j).recordPerFrame = false;
    DontDestroyOnLoad(keeper);
    j.Clear();

    ASSERT_TRUE(scenes.LoadScene("Game"));
    EXPECT_EQ(j.Joined(), "GameThing.Awake GameThing.OnEnable MenuThing.OnDisable MenuThing.OnDestroy");
    EXPECT_EQ(scenes.GetActiveScene().GetName(), "Game");
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    EXPECT_EQ(GameObject::Find("MenuThing"), nullptr);

    LogCapture logs;
    EXPECT_FALSE(scenes.LoadScene("Nowhere"));
    EXPECT_EQ(logs.Count(LogLevel::Error, "Nowhere"), 1);
    EXPECT_EQ(scenes.GetActiveScene().GetName(), "Game") << "a failed load keeps the scene";
}

TEST(Scenes, BackgroundLoadWaitsForActivationToBeAllowed) {
    Engine engine;
    SlowSource source;
    engine.GetScenes().SetSource(&source);
    auto op = engine.GetScenes().LoadSceneAsync("Slow");
    op->SetAllowSceneActivation(false);
    bool completed = false;
    op->OnCompleted([&](AsyncOperation&) { completed = true; });
    for (int i = 0; i < 5; ++i) engine.Tick(0.02f);
    EXPECT_LT(op->GetProgress(), 0.9f);
    source.release = true;
    while (op->GetProgress() < 0.9f) std::this_thread::yield();
    for (int i = 0; i < 5; ++i) engine.Tick(0.02f);
    EXPECT_FALSE(op->IsDone()) << "held back until allowed";
    EXPECT_EQ(GameObject::Find("Built7"), nullptr);

    op->SetAllowSceneActivation(true);
    engine.Tick(0.02f);
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(completed);
    EXPECT_NE(GameObject::Find("Built7"), nullptr);
    EXPECT_EQ(engine.GetScenes().GetActiveScene().GetName(), "Slow");
}

TEST(Scenes, AFailedBackgroundLoadIsReportedAndKeepsTheScene) {
    Engine engine;
    SlowSource source;
    source.fail = true;
    source.release = true;
    engine.GetScenes().SetSource(&source);
    GameObject::Create("Existing");
    LogCapture logs;
    auto op = engine.GetScenes().LoadSceneAsync("Slow");
    // However slowly the worker gets a core: once it reports, the next frame ends it.
    while (op->GetProgress() < 0.9f) std::this_thread::yield();
    engine.Tick(0.02f);
    ASSERT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Failed());
    EXPECT_EQ(logs.Count(LogLevel::Error, "unexpected token"), 1);
    EXPECT_NE(GameObject::Find("Existing"), nullptr);
}

// A headless run prepares on its own thread, so the frame a scene arrives on
// does not depend on the machine: the load is ready when the call returns and
// the next frame switches.
TEST(Scenes, AnInlineLoadArrivesOnTheNextFrame) {
    Engine engine;
    SlowSource source;
    source.release = true;
    engine.GetScenes().SetSource(&source);
    engine.GetScenes().SetWaitForLoads(true);
    auto op = engine.GetScenes().LoadSceneAsync("Slow");
    EXPECT_FLOAT_EQ(op->GetProgress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    engine.Tick(0.02f);
    EXPECT_TRUE(op->IsDone());
    EXPECT_NE(GameObject::Find("Built7"), nullptr);
}

} // namespace
} // namespace wf
