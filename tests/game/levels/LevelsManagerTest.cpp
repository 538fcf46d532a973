/*
 * Plays levels from small files in a temporary folder and checks which one is in play, what the
 * label shows and what progress is stored. A test may first edit the catalogue, the level files or
 * the preferences; StartScene then builds a new engine with a LevelsManager around them. Switches
 * come from game events or from direct calls to the manager, and a tick afterwards lets the
 * replaced level go. Files and preferences outlive the engine, which is how a test imitates a
 * second run of the game.
 */
#include <gtest/gtest.h>

#include <cmath>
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
    // The process id and the test's name keep runs side by side out of each other's files.
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("webfling-levels-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::shared_ptr<LevelDataSo> catalogue = std::make_shared<LevelDataSo>();
    // Held by pointer so that a test can end one run and begin another. The raw pointers below
    // refer to objects of the current engine and are good only until it is reset; StartScene sets
    // all four again.
    std::unique_ptr<Engine> engine;
    LevelsManager* manager = nullptr;
    Text* label = nullptr;
    Camera* overlay = nullptr;
    Transform* pivot = nullptr;

    void SetUp() override {
        std::filesystem::create_directories(root / "NewLevels");
        std::filesystem::create_directories(root / "prefs");
        for (const char* name : {"Meadow", "Dock", "Roof"}) WriteLevel(name);
        // Stays unnoticed unless a test lists Broken in its catalogue.
        std::ofstream(root / "NewLevels" / "Broken.json") << "{ not json";
        Resources::SetRoots({}, root);
        PlayerPrefs::SetDirectory(root / "prefs");
        catalogue->data.levelSequenceData = {"Meadow", "Dock", "Roof"};
    }
    // The engine goes first, while the folders and settings it works with are still in place. The
    // level override, the preferences directory and the resource roots are set through static
    // calls and would otherwise carry over into the next test.
    void TearDown() override {
        manager = nullptr;
        engine.reset();
        LevelsManager::SetTestingLevelOverride({});
        PlayerPrefs::SetDirectory({});
        Resources::SetRoots({}, {});
        std::filesystem::remove_all(root);
    }
    // A level won by one death, whose camera sits away from the origin.
    void WriteLevel(const std::string& name, int fieldOfView = 60, bool keepOriginalFov = false) {
        // Opening the stream empties an existing file, so writing a name again replaces the level
        // made in SetUp. A test has to do that before StartScene.
        std::ofstream(root / "NewLevels" / (name + ".json")) << R"({"name": ")" << name << R"(",
          "components": [{"type": "LevelComponent", "fields": {"levelCameraTransforms": "Camera", "keepOriginalFov": )"
                                                             << (keepOriginalFov ? "true" : "false") << R"(}},
                         {"type": "PuppetCounter", "fields": {"puppetsInThisLevel": 1}}],
          "children": [{"name": "Camera", "transform": {"position": [1, 3, -8], "rotation": [15, 20, 0]},
                        "components": [{"type": "Camera", "fields": {"fieldOfView": )"
                                                             << fieldOfView << R"(}}]}]})";
    }
    // The gameplay scene's manager, started as the scene would start it.
    void StartScene(bool testing = false, int testIndex = 0) {
        // Reset first: make_unique would otherwise construct the new engine while the old one
        // still exists.
        engine.reset();
        engine = std::make_unique<Engine>();
        label = &GameObject::Create("Label").AddComponent<Text>();
        overlay = &GameObject::Create("OverlayCamera").AddComponent<Camera>();
        // No level camera in these tests uses 50 (they have 40, 60, 70 or an invalid 0), so a
        // check can tell whose field of view was taken.
        overlay->fieldOfView = 50;
        pivot = &GameObject::Create("Pivot").GetTransform();
        // As level data builds it: fields first, then Awake.
        ObjectBuildScope build;
        GameObject& go = GameObject::Create("LevelsManager");
        manager = &go.AddComponent<LevelsManager>();
        manager->levelsData = AssetRef<LevelDataSo>("Catalogue", catalogue);
        manager->levelCountText = Ref<Text>(label);
        manager->overlayCamera = Ref<Camera>(overlay);
        manager->punchPivot = Ref<Transform>(pivot);
        manager->isTesting = testing;
        manager->toSpawnLevel = testing;
        manager->levelIndexToUse = testIndex;
        build.Commit();
        engine->Tick(1.0f / 60);
    }
    void Frames(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so 2.5 seconds give 150 ticks even when a
        // product falls just short of a whole number.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine->Tick(1.0f / 60);
    }
    // The levels in play (not the next one, built ahead and asleep).
    std::vector<std::string> Levels() const {
        std::vector<std::string> names;
        // A replaced level remains among the engine's objects until its destruction is carried
        // out, so being in the list does not yet mean being in play.
        for (const auto& o : engine->GetObjects())
            if (o->GetComponent<LevelComponent>() && !o->IsDestroyPending() && o->IsActiveInHierarchy())
                names.push_back(o->GetName());
        return names;
    }
};

// The stored index counts from 0 and the level number from 1, so after one completion the second
// entry is stored as 1 and 2.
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
    // Entry 2 is the last of three: the next index, 3, wraps to 0, while the number goes from 30
    // to 31.
    PrefsData::GetLevelIndex.Set(2);
    PrefsData::GetLevelCount.Set(30);
    StartScene();
    GameEvents::GameStateChanged.Send(GameState::LevelComplete);
    engine->Tick(1.0f / 60);
    EXPECT_EQ(Levels(), std::vector<std::string>{"Meadow"});
    EXPECT_EQ(label->text, "Level 31");
}

// 2147483647 is the largest 32-bit int, and adding one would be a signed overflow. Both ways to
// advance, the completion event and the skip, have to stop there.
TEST_F(LevelsFixture, TheLevelNumberStopsAtTheTopOfItsRangeInsteadOfWrapping) {
    PrefsData::GetLevelCount.Set(2147483647);
    StartScene();
    GameEvents::GameStateChanged.Send(GameState::LevelComplete);
    engine->Tick(1.0f / 60);
    EXPECT_EQ(PrefsData::GetLevelCount.Get(), 2147483647);
    EXPECT_EQ(label->text, "Level 2147483647");
    manager->GoForNextLevel();
    engine->Tick(1.0f / 60);
    EXPECT_EQ(PrefsData::GetLevelCount.Get(), 2147483647) << "a skip counts the same way";
}

// What the validator names in a level, the game names when it meets it.
TEST_F(LevelsFixture, ALevelTheValidatorRefusesIsNamedWhenPlayed) {
    std::ofstream(root / "NewLevels" / "Unwinnable.json") << R"({"name": "Unwinnable",
      "components": [{"type": "LevelComponent", "fields": {"levelCameraTransforms": "Camera"}}],
      "children": [{"name": "Camera", "components": [{"type": "Camera", "fields": {"fieldOfView": 0}}]}]})";
    // The only entry, so there is no other level to move on to.
    catalogue->data.levelSequenceData = {"Unwinnable"};
    LogCapture logs;
    StartScene();
    EXPECT_EQ(logs.Count(LogLevel::Error, "NewLevels/Unwinnable.json: Unwinnable: the level has no PuppetCounter"), 1)
        << logs.All();
    EXPECT_EQ(logs.Count(LogLevel::Error, "Camera: component Camera: field \"fieldOfView\""), 1) << logs.All();
}

// The errors expected for entries 0 and 1 show that the search starts at the front: 7 % 4 would be
// 3, which is Roof itself, and no bad entry would be met on the way.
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

TEST_F(LevelsFixture, ReloadBuildsTheLevelOnceAndOneCopyRemains) {
    StartScene();
    // Unlike Levels(), this counts sleeping levels and those marked for destruction too, so a
    // second build could not hide.
    auto levelObjects = [&] {
        size_t all = 0; // the one going at the end of the frame included
        for (const auto& o : engine->GetObjects())
            if (o->GetComponent<LevelComponent>()) ++all;
        return all;
    };
    manager->ReloadTheLevel();
    EXPECT_EQ(Levels(), std::vector<std::string>{"Meadow"});
    EXPECT_EQ(levelObjects(), 2u) << "the old level, marked to go, and one new build";
    engine->Tick(1.0f / 60);
    EXPECT_EQ(Levels(), std::vector<std::string>{"Meadow"});
    EXPECT_EQ(levelObjects(), 1u);
}

// From entry 0 the skip passes 1 and 2 and lands on 3. The level number grows by one for the skip
// and not by one for each entry passed: it becomes 2, not 4.
TEST_F(LevelsFixture, ASkipStoresTheEntryItActuallyPlays) {
    LogCapture logs;
    catalogue->data.levelSequenceData = {"Meadow", "Missing", "Broken", "Roof"};
    StartScene();
    manager->GoForNextLevel();
    engine->Tick(1.0f / 60);
    EXPECT_EQ(Levels(), std::vector<std::string>{"Roof"}) << "the two unloadable entries are passed over";
    EXPECT_EQ(label->text, "Level 2") << "one skip, one level further";
    EXPECT_EQ(PlayerPrefs::GetInt("curLevelIndex"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("levelCount"), 2);
    EXPECT_GE(logs.Count(LogLevel::Error, "NewLevels/Missing"), 1);

    // The next run resumes at the level skipped to, not an entry before it.
    engine.reset();
    PlayerPrefs::Reopen();
    StartScene();
    EXPECT_EQ(Levels(), std::vector<std::string>{"Roof"});
    // Skipping the last entry wraps to the first.
    manager->GoForNextLevel();
    engine->Tick(1.0f / 60);
    // Index 3 + 1 wraps to 0 in a catalogue of four, while the level number goes on to 3.
    EXPECT_EQ(Levels(), std::vector<std::string>{"Meadow"});
    EXPECT_EQ(PlayerPrefs::GetInt("curLevelIndex"), 0);
    EXPECT_EQ(label->text, "Level 3");
}

TEST_F(LevelsFixture, ReplayRestartsTheLevelInPlayButNotInTestingMode) {
    StartScene();
    manager->GoForNextLevel();
    engine->Tick(1.0f / 60);
    LevelComponent* before = manager->curLevel.Get();
    manager->ReplayPreviousLevel();
    engine->Tick(1.0f / 60);
    EXPECT_EQ(Levels(), std::vector<std::string>{"Dock"});
    // Only the addresses are compared; the old component left with its level and must not be used.
    EXPECT_NE(manager->curLevel.Get(), before) << "a fresh copy of the level";
    EXPECT_EQ(PlayerPrefs::GetInt("curLevelIndex"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("levelCount"), 2) << "a replay is not a new level";
    EXPECT_EQ(label->text, "Level 2");

    StartScene(true, 2);
    before = manager->curLevel.Get();
    ASSERT_NE(before, nullptr);
    manager->ReplayPreviousLevel();
    engine->Tick(1.0f / 60);
    EXPECT_EQ(manager->curLevel.Get(), before) << "testing mode does not answer LevelStart";
}

// The two seconds between the last death and the switch build the next level
// ahead, asleep; the switch only wakes it, and anything that makes the build
// stale or unwanted lets it go.
TEST_F(LevelsFixture, TheNextLevelIsBuiltDuringTheWinAndWokenAtTheSwitch) {
    StartScene();
    // One death is enough, since WriteLevel sets puppetsInThisLevel to 1. LevelDone follows one
    // second later and LevelComplete after two.
    GameEvents::BrokeARagDoll.Send(nullptr);
    Frames(0.5);
    // A Ref and not a plain pointer: it turns empty when its object is destroyed, which the check
    // on the stale level further down depends on.
    Ref<GameObject> next(manager->GetPreparedLevel());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->GetName(), "Dock");
    EXPECT_FALSE(next->IsActiveInHierarchy());
    EXPECT_FALSE(next->GetComponent<LevelComponent>()->HasAwoken()) << "nothing in it wakes before the switch";
    EXPECT_EQ(Levels(), std::vector<std::string>{"Meadow"});
    // Brings the time since the death to 2.5 seconds, past the LevelComplete at 2.
    Frames(2);
    ASSERT_TRUE(manager->curLevel);
    EXPECT_EQ(&manager->curLevel->GetGameObject(), next.Get()) << "the level built ahead is the one played";
    EXPECT_TRUE(next->IsActiveInHierarchy());
    EXPECT_TRUE(manager->curLevel->HasAwoken() && manager->curLevel->HasStarted());
    EXPECT_EQ(next->GetTransform().GetParent(), nullptr);
    EXPECT_EQ(manager->GetPreparedLevel(), nullptr);
    EXPECT_EQ(Levels(), std::vector<std::string>{"Dock"});
    EXPECT_EQ(PlayerPrefs::GetInt("curLevelIndex"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("levelCount"), 2);

    // A replay in the win moment plays the won level again and keeps the
    // next one for that level's next win.
    GameEvents::BrokeARagDoll.Send(nullptr);
    Frames(0.5);
    Ref<GameObject> roof(manager->GetPreparedLevel());
    ASSERT_TRUE(roof);
    manager->ReplayPreviousLevel();
    // Runs well past the moment the win would have completed, so Dock still being in play shows
    // that the replay called it off.
    Frames(3);
    EXPECT_EQ(Levels(), std::vector<std::string>{"Dock"});
    EXPECT_EQ(manager->GetPreparedLevel(), roof.Get());
    GameEvents::BrokeARagDoll.Send(nullptr);
    Frames(2.5);
    EXPECT_EQ(Levels(), std::vector<std::string>{"Roof"});
    // The same object that was prepared during the win before the replay, so it was kept and not
    // built a second time.
    EXPECT_EQ(&manager->curLevel->GetGameObject(), roof.Get());

    // The designer's reload reads the files again: a level built from the old
    // ones is dropped.
    GameEvents::BrokeARagDoll.Send(nullptr);
    Frames(0.5);
    Ref<GameObject> stale(manager->GetPreparedLevel());
    ASSERT_TRUE(stale);
    EXPECT_EQ(manager->ReloadFromDisk(), std::vector<std::string>{});
    // Already empty without a tick in between: the prepared level is dropped at once and not at
    // the end of the frame.
    EXPECT_FALSE(stale);
    EXPECT_EQ(manager->GetPreparedLevel(), nullptr);
    EXPECT_EQ(Levels(), std::vector<std::string>{"Roof"});
}

// Built ahead or not, the switch passes over entries that do not load and
// stores the entry it plays.
TEST_F(LevelsFixture, AWinPassesOverUnloadableEntriesAsASwitchWithoutPreparationWould) {
    LogCapture logs;
    catalogue->data.levelSequenceData = {"Meadow", "Missing", "Broken", "Roof"};
    StartScene();
    // Catalogue and results match the skip test: index 3 for the entry that plays, number 2 for a
    // single win.
    GameEvents::BrokeARagDoll.Send(nullptr);
    Frames(2.5);
    EXPECT_EQ(Levels(), std::vector<std::string>{"Roof"});
    EXPECT_EQ(PlayerPrefs::GetInt("curLevelIndex"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("levelCount"), 2);
    EXPECT_EQ(label->text, "Level 2");
    EXPECT_GE(logs.Count(LogLevel::Error, "NewLevels/Missing"), 1);
}

// A skip, a replay or a restart within the two seconds after a win replaces
// the won level; its pending LevelComplete must not advance once more.
TEST_F(LevelsFixture, ALevelChangeCancelsTheWinOfTheLevelItReplaces) {
    enum class Change { None, Skip, Replay, Reload };
    // The times lie on both sides of LevelDone, one second after the death, and before
    // LevelComplete at two. A Skip at 0.5 gives Dock, index 1 and number 2; a win still pending
    // would then move on to Roof, index 2 and number 3.
    const struct {
        Change change;
        double after; // seconds after the deciding death
        const char* level;
        int index;
        int count;
    } cases[] = {
        {Change::None, 0, "Dock", 1, 2},     {Change::Skip, 0.5, "Dock", 1, 2},  {Change::Skip, 1.5, "Dock", 1, 2},
        {Change::Replay, 1.5, "Meadow", 0, 1}, {Change::Reload, 0.5, "Meadow", 0, 1},
        {Change::Reload, 1.5, "Meadow", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.change)) + " after " + std::to_string(c.after));
        // Puts each case back to a fresh install, at entry 0 and number 1, since preferences
        // outlive the engine that StartScene replaces.
        PlayerPrefs::DeleteAll();
        StartScene();
        GameEvents::BrokeARagDoll.Send(nullptr);
        Frames(c.after);
        switch (c.change) {
        case Change::None: break;
        case Change::Skip: manager->GoForNextLevel(); break;
        case Change::Replay: manager->ReplayPreviousLevel(); break;
        case Change::Reload: manager->ReloadTheLevel(); break;
        }
        // Goes past the two seconds in each case, so a LevelComplete that was not cancelled would
        // have arrived.
        Frames(3);
        EXPECT_EQ(Levels(), std::vector<std::string>{c.level});
        EXPECT_EQ(PlayerPrefs::GetInt("curLevelIndex"), c.index);
        EXPECT_EQ(PrefsData::GetLevelCount.Get(), c.count);
        // The level that replaced the won one can still be won.
        GameEvents::BrokeARagDoll.Send(nullptr);
        Frames(2.5);
        // Exactly one more: the cancelling must end with the replaced level and not swallow the
        // next win.
        EXPECT_EQ(PrefsData::GetLevelCount.Get(), c.count + 1);
    }
}

TEST_F(LevelsFixture, TheOverlayCameraFollowsEachLevelCameraAndItsFieldOfView) {
    WriteLevel("Meadow", 40);
    WriteLevel("Dock", 70, /*keepOriginalFov=*/true);
    StartScene();
    // An ASSERT inside a lambda returns from the lambda only, so the test itself carries on after
    // it.
    auto expectUnder = [&](const char* level) {
        Transform* cam = manager->curLevel->GetLevelCamera();
        ASSERT_NE(cam, nullptr);
        EXPECT_EQ(cam->GetRoot().GetGameObject().GetName(), level);
        EXPECT_EQ(overlay->GetTransform().GetParent(), cam);
        EXPECT_EQ(overlay->GetTransform().GetLocalPosition(), Vec3(0));
        EXPECT_NEAR(glm::length(overlay->GetTransform().GetPosition() - cam->GetPosition()), 0.0f, 1e-5f);
        // A quaternion and its negative stand for the same rotation, hence the absolute value; 1
        // means the two are equal.
        EXPECT_NEAR(std::abs(glm::dot(overlay->GetTransform().GetRotation(), cam->GetRotation())), 1.0f, 1e-5f)
            << "looks where the level camera looks";
        EXPECT_EQ(pivot->GetParent(), cam) << "the aiming pivot hangs there too";
        EXPECT_TRUE(overlay->GetGameObject().IsActiveInHierarchy());
    };
    expectUnder("Meadow");
    EXPECT_FLOAT_EQ(overlay->fieldOfView, 40.0f) << "the level camera's field of view";

    // At this point the overlay camera and the pivot hang under Meadow's camera. They have to move
    // to the new level before Meadow is destroyed, or they would go with it.
    manager->GoForNextLevel();
    engine->Tick(1.0f / 60); // the old level goes; the overlay camera stays, under the new one
    ASSERT_EQ(Levels(), std::vector<std::string>{"Dock"});
    expectUnder("Dock");
    // 40 is what Meadow left behind; neither Dock's 70 nor the 50 from StartScene may show.
    EXPECT_FLOAT_EQ(overlay->fieldOfView, 40.0f) << "keepOriginalFov: the overlay camera keeps its own";

    manager->GoForNextLevel();
    engine->Tick(1.0f / 60);
    expectUnder("Roof");
    // Roof was written without keepOriginalFov, so its 60 is taken over again.
    EXPECT_FLOAT_EQ(overlay->fieldOfView, 60.0f);
}

// Entry 2 is stored as level number 2 + 1 = 3, while curLevelIndex stays at the 0 set here.
// LevelComplete would move a normal game on, but has no effect in this mode.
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

// Sketch has a file but no entry in the catalogue and plays all the same. Dock has both, so the
// manager also reports its index, 1.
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
