// Level changes in the whole game, headless: a skip pressed in the two
// seconds between a win and its next level, and a remote heavy-bodies
// switch that reaches the puppets of this run and of the next one.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/core/PrefsHandler.h"
#include "game/levels/LevelComponent.h"
#include "game/levels/LevelsManager.h"
#include "game/puppets/PuppetHandler.h"
#include "tests/e2e/PlaySession.h"
#include "tools/autoplay/Autoplay.h"

namespace wf::test {
namespace {

std::string LevelName(const PlaySession& s) { return s.Level() ? s.Level()->GetGameObject().GetName() : ""; }

int StatesNamed(const PlaySession& s, const std::string& name) {
    const auto& all = s.States();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const auto& st) { return st.state == name; }));
}

TEST(LevelLifecycle, ASkipBetweenAWinAndItsNextLevelAdvancesOnce) {
    TempDir prefs("skip-after-win");
    PlaySession s(prefs.path);
    ASSERT_TRUE(s.RunUntil([&] { return s.Level() != nullptr; }, 10));
    ASSERT_EQ(LevelName(s), "Level1");

    // Level 1 won through touches; the skip comes with LevelDone, a second
    // before LevelComplete would have advanced by itself.
    Autoplay& player = Autoplay::Create(1);
    ASSERT_TRUE(s.RunUntil([&] { return !player.GetResults().empty(); }, 60)) << "the autoplay never ended level 1";
    ASSERT_TRUE(player.GetResults()[0].won);
    ASSERT_EQ(StatesNamed(s, "LevelDone"), 1);
    s.Manager()->GoForNextLevel();
    s.Frame();
    EXPECT_EQ(LevelName(s), "Level2");

    s.RunUntil([] { return false; }, 3);
    EXPECT_EQ(LevelName(s), "Level2") << "the won level's timers advanced once more";
    EXPECT_EQ(StatesNamed(s, "LevelComplete"), 0);
    EXPECT_EQ(s.LabelText(), "Level 2");
    EXPECT_EQ(PlayerPrefs::GetInt("curLevelIndex", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("levelCount", -1), 2);

    // The scene's overlay camera went along, under the new level's camera.
    Camera* overlay = s.Manager()->overlayCamera.Get();
    ASSERT_TRUE(overlay && s.LevelCamera());
    EXPECT_EQ(overlay->GetTransform().GetParent(), &s.LevelCamera()->GetTransform());
    EXPECT_EQ(overlay->GetTransform().GetLocalPosition(), Vec3(0));
    EXPECT_FLOAT_EQ(overlay->fieldOfView, s.LevelCamera()->fieldOfView);
    EXPECT_TRUE(overlay->GetGameObject().IsActiveInHierarchy());
}

TEST(LevelLifecycle, AFetchedHeavyBodiesSwitchReachesTheNextPuppetsAndTheNextRun) {
    PrefsHandler::ResetToDefaults();
    TempDir prefs("heavy");
    std::ofstream(prefs.path / "remote-config.json") << R"({"UseHeavyMass": false})";
    {
        PlaySession online(prefs.path, /*offline=*/false);
        ASSERT_TRUE(online.RunUntil([&] { return online.Level() && !PrefsHandler::FetchedDataToUseHeavyRb; }, 20))
            << "the fetch never arrived";
        EXPECT_EQ(PlayerPrefs::GetInt("UseHeavyMass", -1), 0);
        online.Manager()->GoForNextLevel();
        online.Frame(2);
        PuppetHandler* puppet = online.Puppet("Puppet A");
        ASSERT_TRUE(puppet);
        EXPECT_NE(puppet->throwingForceMultiplier, PuppetHandler::HeavyThrowingForceMultiplier)
            << "a puppet that starts after the fetch is not heavy";
    }
    PrefsHandler::ResetToDefaults(); // a new process
    PlaySession later(prefs.path);
    ASSERT_TRUE(later.RunUntil([&] { return later.Puppet("Puppet A") != nullptr; }, 10));
    later.Frame();
    EXPECT_NE(later.Puppet("Puppet A")->throwingForceMultiplier, PuppetHandler::HeavyThrowingForceMultiplier)
        << "the next run starts from the stored fetch";
    PrefsHandler::ResetToDefaults();
}

} // namespace
} // namespace wf::test
