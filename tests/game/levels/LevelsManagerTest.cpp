#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsData.h"
#include "game/levels/LevelComponent.h"
#include "game/levels/LevelsManager.h"

namespace wf {
namespace {

// Levels are small prefab files: a root with its LevelComponent and a camera.
class LevelsFixture : public ::testing::Test {
protected:
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("webfling-levels-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::shared_ptr<LevelDataSo> catalogue = std::make_shared<LevelDataSo>();
    std::unique_ptr<Engine> engine;
    LevelsManager* manager = nullptr;
    Text* label = nullptr;

    void SetUp() override {
        std::filesystem::create_directories(root / "NewLevels");
        std::filesystem::create_directories(root / "prefs");
        for (const char* name : {"Meadow", "Dock", "Roof"}) WriteLevel(name);
        std::ofstream(root / "NewLevels" / "Broken.json") << "{ not json";
        Resources::SetRoots({}, root);
        PlayerPrefs::SetDirectory(root / "prefs");
        catalogue->data.levelSequenceData = {"Meadow", "Dock", "Roof"};
    }
    void TearDown() override {
        manager = nullptr;
        engine.reset();
        LevelsManager::SetTestingLevelOverride({});
        PlayerPrefs::SetDirectory({});
        Resources::SetRoots({}, {});
        std::filesystem::remove_all(root);
    }
    void WriteLevel(const std::string& name) {
        std::ofstream(root / "NewLevels" / (name + ".json")) << R"({"name": ")" << name << R"(",
          "components": [{"type": "LevelComponent", "fields": {"levelCameraTransforms": "Camera"}}],
          "children": [{"name": "Camera", "components": [{"type": "Camera"}]}]})";
    }
    // The gameplay scene's manager, started as the scene would start it.
    void StartScene(bool testing = false, int testIndex = 0) {
        engine.reset();
        engine = std::make_unique<Engine>();
        label = &GameObject::Create("Label").AddComponent<Text>();
        // As level data builds it: fields first, then Awake.
        ObjectBuildScope build;
        GameObject& go = GameObject::Create("LevelsManager");
        manager = &go.AddComponent<LevelsManager>();
        manager->levelsData = AssetRef<LevelDataSo>("Catalogue", catalogue);
        manager->levelCountText = Ref<Text>(label);
        manager->isTesting = testing;
        manager->toSpawnLevel = testing;
        manager->levelIndexToUse = testIndex;
        build.Commit();
        engine->Tick(1.0f / 60);
    }
    std::vector<std::string> Levels() const {
        std::vector<std::string> names;
        for (const auto& o : engine->GetObjects())
            if (o->GetComponent<LevelComponent>() && !o->IsDestroyPending()) names.push_back(o->GetName());
        return names;
    }
};

TEST_F(LevelsFixture, AFreshInstallPlaysEntryZeroAndCompletionAdvancesAndStores) {
    StartScene();
    EXPECT_EQ(Levels(), std::vector<std::string>{"Meadow"});
    EXPECT_EQ(label->text, "Level 1");
    GameEvents::GameStateChanged.Send(GameState::LevelComplete);
    engine->Tick(1.0f / 60);
    EXPECT_EQ(Levels(), std::vector<std::string>{"Dock"});
    EXPECT_EQ(label->text, "Level 2");
    EXPECT_EQ(PlayerPrefs::GetInt("curLevelIndex"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("levelCount"), 2);
    // A new run continues where the last one stopped.
    engine.reset();
    PlayerPrefs::Reopen();
    StartScene();
    EXPECT_EQ(Levels(), std::vector<std::string>{"Dock"});
    EXPECT_EQ(label->text, "Level 2");
}

TEST_F(LevelsFixture, TheCatalogueWrapsWhileTheNumberKeepsCounting) {
    PrefsData::GetLevelIndex.Set(2);
    PrefsData::GetLevelCount.Set(30);
    StartScene();
    GameEvents::GameStateChanged.Send(GameState::LevelComplete);
    engine->Tick(1.0f / 60);
    EXPECT_EQ(Levels(), std::vector<std::string>{"Meadow"});
    EXPECT_EQ(label->text, "Level 31");
}

TEST_F(LevelsFixture, BadEntriesAreSkippedToTheNextLoadableLevel) {
    LogCapture logs;
    catalogue->data.levelSequenceData = {"../../etc/passwd", "Broken", "Missing", "Roof"};
    PrefsData::GetLevelIndex.Set(7); // outside the catalogue
    StartScene();
    EXPECT_EQ(Levels(), std::vector<std::string>{"Roof"});
    EXPECT_EQ(logs.Count(LogLevel::Error, "outside the catalogue"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Error, "would leave NewLevels/"), 1);
    EXPECT_GE(logs.Count(LogLevel::Error, "NewLevels/Broken"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("curLevelIndex"), 3) << "progress points at what is played";
}

TEST_F(LevelsFixture, ReloadBuildsTwiceInOneFrameAndOneCopyRemains) {
    StartScene();
    manager->ReloadTheLevel();
    EXPECT_EQ(Levels(), std::vector<std::string>{"Meadow"}) << "the first copy is already marked to go";
    engine->Tick(1.0f / 60);
    EXPECT_EQ(Levels(), std::vector<std::string>{"Meadow"});
    size_t all = 0;
    for (const auto& o : engine->GetObjects())
        if (o->GetComponent<LevelComponent>()) ++all;
    EXPECT_EQ(all, 1u);
}

TEST_F(LevelsFixture, TestingModePlaysItsEntryAndIgnoresTheStates) {
    PrefsData::GetLevelIndex.Set(0);
    StartScene(true, 2);
    EXPECT_EQ(Levels(), std::vector<std::string>{"Roof"});
    EXPECT_EQ(PlayerPrefs::GetInt("levelCount"), 3);
    EXPECT_EQ(label->text, "Level 3") << "the label shows the entry played";
    GameEvents::GameStateChanged.Send(GameState::LevelComplete);
    engine->Tick(1.0f / 60);
    EXPECT_EQ(Levels(), std::vector<std::string>{"Roof"});
    EXPECT_EQ(PlayerPrefs::GetInt("curLevelIndex"), 0) << "the stored index is not touched";
}

TEST_F(LevelsFixture, TheCommandLinePlaysALevelByName) {
    WriteLevel("Sketch");
    LevelsManager::SetTestingLevelOverride("Sketch");
    StartScene();
    EXPECT_EQ(Levels(), std::vector<std::string>{"Sketch"});
    LevelsManager::SetTestingLevelOverride("Dock");
    StartScene();
    EXPECT_EQ(Levels(), std::vector<std::string>{"Dock"});
    EXPECT_EQ(manager->GetCurLevelIndex(), 1);
}

} // namespace
} // namespace wf
