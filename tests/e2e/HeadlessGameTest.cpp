// The one headless start of the whole game: what the caller's preparations
// find when they run, and a process left as it was found when the game ends,
// so that the next start plays by its own options.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameTrace.h"
#include "game/levels/LevelComponent.h"
#include "services/sdk/ServiceSdks.h"
#include "services/sdk/desktop/HeadlessGame.h"
#include "tests/e2e/PlaySession.h"

namespace wf::test {
namespace {

HeadlessGameOptions GameIn(const std::filesystem::path& prefs) {
    HeadlessGameOptions setup;
    setup.boot.builtInAssets = WEBFLING_ASSET_ROOT;
    setup.boot.prefsDir = prefs;
    return setup;
}

// The level in play once the gameplay scene has spawned one; "" when none
// came within ten seconds of frames.
std::string LevelInPlay(HeadlessGame& game) {
    for (int frame = 0; frame < 600; ++frame) {
        for (const auto& o : game.GetEngine().GetObjects())
            if (o->GetComponent<LevelComponent>() && !o->IsDestroyPending()) return o->GetName();
        game.GetEngine().Tick(PlaySession::Dt);
    }
    return "";
}

TEST(HeadlessGame, PreparesBeforeTheServicesAndLeavesNothingBehind) {
    TempDir prefs("headless-game");
    {
        HeadlessGameOptions setup = GameIn(prefs.path);
        setup.boot.traceFile = prefs.path / "trace.jsonl";
        setup.boot.level = "Level3";
        bool prepared = false;
        setup.beforeStart = [&](Engine& engine) {
            prepared = true;
            // Configured: what a recorder snapshots is this run's store.
            EXPECT_EQ(PlayerPrefs::Directory(), prefs.path);
            EXPECT_TRUE(GameTrace::IsOpen());
            // Not yet started: no services, no scene built.
            EXPECT_FALSE(ServiceSdks::IsInstalled());
            EXPECT_EQ(engine.ObjectCount(), 0u);
        };
        HeadlessGame game(setup);
        EXPECT_TRUE(prepared);
        ASSERT_TRUE(game.IsStarted());
        EXPECT_TRUE(ServiceSdks::IsInstalled());
        EXPECT_EQ(LevelInPlay(game), "Level3");
    }
    EXPECT_FALSE(ServiceSdks::IsInstalled());
    EXPECT_FALSE(GameTrace::IsOpen());
    EXPECT_EQ(Engine::TryCurrent(), nullptr);

    // A second start in the same process plays by its own options: the
    // stored progress, not the first run's testing level.
    HeadlessGame next(GameIn(prefs.path));
    ASSERT_TRUE(next.IsStarted());
    EXPECT_EQ(LevelInPlay(next), "Level1");
}

TEST(HeadlessGame, NoLoadingSceneIsAFailedStartThatStillEndsClean) {
    TempDir prefs("headless-game-empty");
    TempDir noAssets("headless-game-no-assets");
    {
        HeadlessGameOptions setup = GameIn(prefs.path);
        setup.boot.builtInAssets = noAssets.path;
        HeadlessGame game(setup);
        EXPECT_FALSE(game.IsStarted());
        game.GetEngine().Tick(PlaySession::Dt);
    }
    EXPECT_FALSE(ServiceSdks::IsInstalled());
    EXPECT_EQ(Engine::TryCurrent(), nullptr);
}

} // namespace
} // namespace wf::test
