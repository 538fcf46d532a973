// Level changes in the whole game, headless: a remote heavy-bodies switch
// that reaches the puppets of this run and of the next one.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/prefs/PlayerPrefs.h"
#include "game/core/PrefsHandler.h"
#include "game/levels/LevelsManager.h"
#include "game/puppets/PuppetHandler.h"
#include "tests/e2e/PlaySession.h"

namespace wf::test {
namespace {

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
