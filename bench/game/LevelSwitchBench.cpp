// The level switch as a player meets it: the whole game booted headless as
// the app boots it (built-in assets, desktop services offline, the loading
// scene, then the gameplay scene with its stored level), its preference
// folder and analytics events file on the real disk (a folder under the
// system's temp directory, which must not be a tmpfs for the figure to mean
// anything: the program says which it found). Each iteration times, in wall
// time, the frame of a switch: GameStateChanged(LevelComplete) as the puppet
// counter sends it (the progression reports, the stored level and number,
// the next level built) and the engine frame that follows (the old level
// destroyed, the new one started). The floor, timed in the same iteration,
// is an ordinary frame of the level in play. Then, untimed, the writes still
// behind the game are waited for, so each switch starts from a quiet disk.
//
// Printed: the switch's min / median / max in ms (goal: at most 2 ms, no
// dropped frame at 90 fps), the floor's, their ratio at the median, the
// preference rewrites per switch (goal: 1), how long the disk took behind
// the frame (waiting for the writer after the switch frame), and the part of
// the switch spent in the state change itself (the rest is the next frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsData.h"
#include "game/levels/LevelsManager.h"
#include "services/sdk/desktop/HeadlessGame.h"

namespace wf::bench {
namespace {

constexpr float Dt = 1.0f / 90;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Spread {
    double min = 0, median = 0, max = 0;
};
Spread SpreadOf(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

bool IsTmpfs(const std::filesystem::path& folder) {
    struct statfs fs {};
    return ::statfs(folder.c_str(), &fs) == 0 && fs.f_type == 0x01021994; // TMPFS_MAGIC
}

class Game {
public:
    explicit Game(const std::filesystem::path& folder) : _folder(folder), _game(Setup(folder)) {
        for (int i = 0; i < 600 && _game.IsStarted() && !Manager(); ++i) Frame();
        for (int i = 0; i < 30; ++i) Frame(); // the first level settled
        PlayerPrefs::Flush();
    }
    LevelsManager* Manager() const {
        for (const auto& o : _game.GetEngine().GetObjects())
            if (auto* m = o->GetComponent<LevelsManager>(); m && !o->IsDestroyPending()) return m;
        return nullptr;
    }
    bool Ready() const { return _game.IsStarted() && Manager() && Manager()->curLevel; }
    void Frame() { _game.GetEngine().Tick(Dt); }

private:
    // Fresh at the start; removed at the end, once the game writing there is gone.
    struct DiskFolder {
        explicit DiskFolder(const std::filesystem::path& folder) : path(folder) {
            std::filesystem::remove_all(path);
            std::filesystem::create_directories(path);
        }
        ~DiskFolder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
        std::filesystem::path path;
    };
    static HeadlessGameOptions Setup(const std::filesystem::path& folder) {
        HeadlessGameOptions setup;
        setup.boot.builtInAssets = WEBFLING_ASSET_ROOT;
        setup.boot.prefsDir = folder;
        return setup;
    }

    DiskFolder _folder;
    HeadlessGame _game;
};

std::filesystem::path Folder() {
    return std::filesystem::temp_directory_path() / ("webfling-switch-bench-" + std::to_string(::getpid()));
}

void LevelSwitch(benchmark::State& state) {
    Game game(Folder());
    if (!game.Ready()) {
        state.SkipWithError("the game did not reach its gameplay scene");
        return;
    }
    std::vector<double> switches, sends, floors, behind;
    long writes = 0;
    const int32_t firstCount = PrefsData::GetLevelCount.Get();
    for (auto _ : state) {
        const long writesBefore = PlayerPrefs::FileWrites();
        const auto t0 = Clock::now();
        GameEvents::GameStateChanged.Send(GameState::LevelComplete);
        const auto tSent = Clock::now();
        game.Frame();
        const auto t1 = Clock::now();
        writes += PlayerPrefs::FileWrites() - writesBefore;
        PlayerPrefs::Flush();
        const auto t2 = Clock::now();
        game.Frame();
        const auto t3 = Clock::now();
        switches.push_back(Ms(t0, t1));
        sends.push_back(Ms(t0, tSent));
        behind.push_back(Ms(t1, t2));
        floors.push_back(Ms(t2, t3));
        state.SetIterationTime(Ms(t0, t1) / 1000);
    }
    if (PrefsData::GetLevelCount.Get() != firstCount + int32_t(state.iterations()))
        state.SkipWithError("a switch did not advance the level");
    const Spread s = SpreadOf(switches), f = SpreadOf(floors), b = SpreadOf(behind), sent = SpreadOf(sends);
    state.counters["switch_min_ms"] = s.min;
    state.counters["switch_median_ms"] = s.median;
    state.counters["switch_max_ms"] = s.max;
    state.counters["send_median_ms"] = sent.median;
    state.counters["frame_median_ms"] = f.median;
    state.counters["ratio"] = f.median > 0 ? s.median / f.median : 0;
    state.counters["pref_writes_per_switch"] = double(writes) / double(state.iterations());
    state.counters["disk_behind_median_ms"] = b.median;
    std::printf("level switch on %s%s: %.3f / %.3f / %.3f ms (min / median / max), an ordinary frame %.3f / %.3f / "
                "%.3f ms, switch / frame %.2fx at the median; %.2f preference rewrites a switch, written %.3f / %.3f / "
                "%.3f ms behind the frame; of the switch, the state change itself (reports, stores, the next level built) %.3f / %.3f / %.3f ms\n",
                Folder().parent_path().c_str(), IsTmpfs(Folder().parent_path()) ? " (tmpfs: no real disk!)" : " (disk)",
                s.min, s.median, s.max, f.min, f.median, f.max, f.median > 0 ? s.median / f.median : 0,
                double(writes) / double(state.iterations()), b.min, b.median, b.max, sent.min, sent.median, sent.max);
}
BENCHMARK(LevelSwitch)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace wf::bench

BENCHMARK_MAIN();
