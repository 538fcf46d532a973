// The phone may kill the game at any moment. The game itself (the app, as a
// player runs it) plays the catalogue with the autoplay and is killed with
// SIGKILL 200 times at moments drawn from a seeded generator, each run going
// on from the progress the last one stored. After every kill the preference
// file parses, the stored level never goes back, the level index and the
// level number stay in step, and the settings the player chose are still
// there.
//
// Set WEBFLING_KILL_SEED to replay another schedule; the seed in use is
// printed and recorded with the result. WEBFLING_KILLS sets fewer or more
// kills (an emulated CPU, where each start takes seconds, runs fewer).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/prefs/PrefsStore.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int DefaultKills = 200;

int KillCount() {
    const char* given = std::getenv("WEBFLING_KILLS");
    const int kills = given ? std::atoi(given) : DefaultKills;
    return kills >= 10 ? kills : DefaultKills; // fewer would prove nothing
}
// The settings a player turned off (stored inverted: 1 is off); no game code
// writes them without a touch on the settings panel.
constexpr const char* SettingKeys[] = {"Sound", "Music", "Vibrations"};

int CatalogueSize() {
    std::ifstream in(fs::path(WEBFLING_ASSET_ROOT) / "LevelSequenceData0.json");
    return static_cast<int>(nlohmann::json::parse(in).at("levelSequenceData").size());
}

// Read as a bystander: a store opened here would take the folder's lock.
int StoredInt(const fs::path& file, const char* key, int absent) {
    std::ifstream in(file);
    const nlohmann::json stored = nlohmann::json::parse(in, nullptr, false);
    if (stored.is_discarded() || !stored.contains("ints")) return absent;
    return stored["ints"].value(key, absent);
}

pid_t StartGame(const fs::path& prefs) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    // A large frame time: more game per wall-clock second, so more level
    // ends (and their writes) fall among the kills. Physics still steps at
    // its fixed rate.
    ::execl(WEBFLING_APP, WEBFLING_APP, "--headless", "--offline", "--autoplay", "--levels", "all", "--dt", "0.1",
            "--prefs-dir", prefs.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
}

// Runs the game until its first stored level change, for the length of a run.
Clock::duration TimeToFirstWin(const fs::path& prefs) {
    const fs::path file = prefs / "prefs.json";
    const auto start = Clock::now();
    const pid_t game = StartGame(prefs);
    auto until = start;
    while (Clock::now() - start < std::chrono::seconds(60)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (StoredInt(file, "levelCount", 1) > 1) break;
        if (::waitpid(game, nullptr, WNOHANG) == game) return {};
    }
    until = Clock::now();
    ::kill(game, SIGKILL);
    ::waitpid(game, nullptr, 0);
    return until - start;
}

TEST(KillAnyMoment, ProgressAndSettingsSurvive200Kills) {
    const fs::path prefs = fs::temp_directory_path() / ("webfling-kill-" + std::to_string(::getpid()));
    fs::remove_all(prefs);
    const fs::path file = prefs / "prefs.json";
    {
        PrefsStore store(file);
        for (const char* key : SettingKeys) store.SetInt(key, 1);
    }
    const int catalogue = CatalogueSize();

    // The schedule scales with this machine's speed: kills fall from the
    // start-up to a few times what the first level takes (later levels take
    // longer), so that runs die before, during and after a level change. The
    // window follows how busy the machine is as the test goes: it widens
    // after a run that stored nothing and narrows after one that did, so
    // about half the runs die past a level change however slow they are.
    const auto firstWin = TimeToFirstWin(prefs);
    ASSERT_GT(firstWin.count(), 0) << "the game never won its first level";
    const char* seedText = std::getenv("WEBFLING_KILL_SEED");
    const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 19u;
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    const double firstMicros = static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(firstWin).count());
    double window = 4 * firstMicros;
    std::uniform_real_distribution<double> share(0.0, 1.0);

    int previousCount = StoredInt(file, "levelCount", 1);
    int advanced = 0;
    const int kills = KillCount();
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + " of seed " + std::to_string(seed));
        const pid_t game = StartGame(prefs);
        ASSERT_GT(game, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(share(random) * window)));
        ::kill(game, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(game, &status, 0), game);
        // A run the kill came too late for has played the catalogue through
        // and stopped by itself: as good a moment as any, if it ended well.
        if (!WIFSIGNALED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "the game failed by itself";
        }

        std::ifstream in(file);
        const nlohmann::json stored = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(stored.is_discarded()) << "the preference file does not parse";
        const auto& ints = stored.at("ints");
        const int count = ints.value("levelCount", 1);
        const int index = ints.value("curLevelIndex", 0);
        ASSERT_GE(count, previousCount) << "the stored level went back";
        ASSERT_EQ(index, (count - 1) % catalogue) << "the level index and the level number are out of step";
        for (const char* key : SettingKeys) ASSERT_EQ(ints.value(key, 0), 1) << key << " was lost";
        ASSERT_FALSE(fs::exists(prefs / "prefs.json.corrupt"));
        if (count > previousCount) ++advanced;
        window = std::min(count > previousCount ? window * 0.97 : window * 1.05, 12 * firstMicros);
        previousCount = count;
    }
    std::printf("kill test: seed %u, %d kills, level number reached %d, %d runs stored progress\n", seed, kills,
                previousCount, advanced);
    // The kills must have fallen among real level changes to mean anything.
    EXPECT_GE(advanced, kills / 10);
    fs::remove_all(prefs);
}

} // namespace
} // namespace wf
