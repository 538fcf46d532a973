// Scenes from level data through SceneManager: parsed on a worker thread,
// built on the game thread, all or nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/assets/JsonSceneSource.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/engine/assets/AssetTestUtil.h"
#include "tests/engine/assets/LevelTestTypes.h"

namespace wf::test {
namespace {

class SceneSourceTest : public ::testing::Test {
protected:
    // The roots come first because the settings are read through them, and the settings come
    // before any scene so that layer and tag names in the level data can be resolved. The scene
    // source is handed over as a plain pointer.
    void SetUp() override {
        Resources::SetRoots({FixtureRoot("good"), FixtureRoot("broken")}, WEBFLING_ASSET_ROOT);
        ASSERT_TRUE(ProjectSettings::Load());
        engine.GetScenes().SetSource(&source);
    }
    void TearDown() override {
        ProjectSettings::ResetToDefaults();
        Resources::SetRoots({}, {});
    }
    // Ticks until the load is done, giving the worker a moment each frame.
    void Finish(AsyncOperation& op) {
        // The limit of 500 frames turns a hung load into a failed test. The sleep matters because
        // ticks alone could use up all the frames before the worker has run; with it, the worker
        // gets at least a second in total.
        for (int frame = 0; frame < 500 && !op.IsDone(); ++frame) {
            engine.Tick(0.02f);
            if (!op.IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(op.IsDone());
    }

    // Declared before the engine so that it is destroyed after it: the scene manager keeps a
    // pointer to this source.
    JsonSceneSource source;
    Engine engine;
};

TEST_F(SceneSourceTest, ASceneLoadsInTheBackgroundAndActivatesWhenAllowed) {
    EXPECT_TRUE(engine.GetScenes().HasScene("Playground"));
    EXPECT_FALSE(engine.GetScenes().HasScene("Nowhere"));
    // As text this path would lead back to a scene that exists in the good folder. It must still
    // count as absent, because it climbs out of the root.
    EXPECT_FALSE(engine.GetScenes().HasScene("../good/Scenes/Playground"));
    GameObject& old = engine.CreateObject("OldSceneObject");
    // A Ref turns false when its object is destroyed, so the test can ask about the old object
    // after the scene change, when the plain reference is no longer valid.
    Ref<GameObject> oldRef(&old);

    auto op = engine.GetScenes().LoadSceneAsync("Playground");
    op->SetAllowSceneActivation(false);
    // With activation held back, progress stops at 0.9 once the background part is finished. The
    // extra tick after the loop gives the load a chance to activate wrongly.
    for (int frame = 0; frame < 500 && op->GetProgress() < 0.9f; ++frame) {
        engine.Tick(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    engine.Tick(0.02f);
    EXPECT_FALSE(op->IsDone()); // held back: nothing is built yet
    EXPECT_EQ(GameObject::Find("Manager"), nullptr);
    op->SetAllowSceneActivation(true);
    Finish(*op);

    ASSERT_FALSE(op->Failed()) << op->GetError();
    EXPECT_EQ(engine.GetScenes().GetActiveScene().GetName(), "Playground");
    // The old scene's object goes with the switch, not at the start of the load.
    EXPECT_FALSE(oldRef);
    GameObject* manager = GameObject::Find("Manager");
    GameObject* level = GameObject::Find("Level");
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(engine.GetScenes().GetActiveScene().GetRootGameObjects().size(), 2u);
    // A scene path starts with a root's name and may lead into a nested prefab.
    Hinge* door = level->GetTransform().Find("Door")->GetGameObject().GetComponent<Hinge>();
    Counter* counter = manager->GetComponent<Counter>();
    ASSERT_TRUE(counter->HasAwoken());
    // Incrementing the counter under Manager must poke the hinge under Level. That works only if
    // the reference between the two roots was resolved after both had been built.
    counter->Increment();
    EXPECT_EQ(door->pokes, 1);
}

TEST_F(SceneSourceTest, ABrokenSceneLeavesTheCurrentOneAsItWas) {
    GameObject& stays = engine.CreateObject("Stays");
    const size_t before = engine.ObjectCount();
    LogCapture log;
    auto op = engine.GetScenes().LoadSceneAsync("BadScene");
    Finish(*op);
    EXPECT_TRUE(op->Failed());
    EXPECT_NE(op->GetError().find("Scenes/BadScene.json: Manager: unknown component type \"Manager\""), std::string::npos)
        << op->GetError();
    // An equal count shows that no object of the failed scene was left behind and none of the
    // current scene was lost. The pointer check below adds that Stays is the same object, not a
    // rebuilt one.
    EXPECT_EQ(engine.ObjectCount(), before);
    EXPECT_EQ(GameObject::Find("Stays"), &stays);
    EXPECT_EQ(GameObject::Find("Camera"), nullptr);
    EXPECT_NE(engine.GetScenes().GetActiveScene().GetName(), "BadScene");
}

} // namespace
} // namespace wf::test
