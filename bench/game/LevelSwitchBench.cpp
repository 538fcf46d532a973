// The level switch as a player meets it: the whole game booted headless as
// the app boots it (built-in assets, desktop services offline, the loading
// scene, then the gameplay scene with its stored level), its preference
// folder and analytics events file on the real disk (a folder under the
// system's temp directory, which must not be a tmpfs for the figure to mean
// anything: the program says which it found). Each iteration wins the level
// in play as a player does: every puppet in it breaks, the puppet counter
// reaches its target, and its timers send LevelDone and LevelComplete on the
// game's own clock while the frames go on. Timed, in wall time: the switch,
// the frame in which LevelComplete arrives (the progression reports, the
// stored level and number, the old level destroyed, the next one woken) and
// the frame after it (the new level's Start and first step); and every frame
// of the two-second win moment before it, in which the next level is built
// ahead. Then, untimed, the writes still behind the game are waited for, so
// each switch starts from a quiet disk; then the frames in which the old
// level's memory is given back are timed (their worst), and last the floor:
// the mean of a fifth of a second of ordinary frames of the new level.
//
// Printed: the switch's min / median / max in ms (goal: at most 2 ms, no
// dropped frame at 90 fps), the worst frame of the win moment, the floor's,
// their ratio at the median, the preference rewrites per switch (goal: 1),
// how long the disk took behind the frame (waiting for the writer after
// the switch), and the worst frame while the old level's memory goes back.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
#include "game/core/PrefsData.h"
#include "game/levels/LevelComponent.h"
#include "game/levels/LevelsManager.h"
#include "game/puppets/PuppetHandler.h"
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
    Engine& GetEngine() { return _game.GetEngine(); }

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
        // As the app's headless run: the null backend keeps no frames, so
        // skinning makes bounds only (a phone's GPU does the rest).
        setup.beforeStart = [](Engine& engine) { engine.GetSystem<RenderSystem>().GetNullBackend()->SetRecording(false); };
        return setup;
    }

    DiskFolder _folder;
    HeadlessGame _game;
};

std::filesystem::path Folder() {
    return std::filesystem::temp_directory_path() / ("webfling-switch-bench-" + std::to_string(::getpid()));
}

// Two seconds of win moment at 90 fps, and some slack.
constexpr int MaxWinFrames = 400;
// The most frames after a switch timed for the worst of them.
constexpr int FramesAfter = 120;
// Ordinary frames timed for the floor: a fifth of a second, ten steps.
constexpr int FloorFrames = 18;

void LevelSwitch(benchmark::State& state) {
    Game game(Folder());
    if (!game.Ready()) {
        state.SkipWithError("the game did not reach its gameplay scene");
        return;
    }
    std::vector<double> switches, winFrames, floors, behind, after;
    long writes = 0;
    // Where the switch's two frames go, summed over every switch.
    Engine& engine = game.GetEngine();
    engine.SetPhaseTiming(true);
    FramePhaseTimes switchPhases, floorPhases;
    const auto addPhases = [&](FramePhaseTimes& to, const FramePhaseTimes& before) {
        for (size_t p = 0; p < to.seconds.size(); ++p) to.seconds[p] += engine.GetPhaseTimes().seconds[p] - before.seconds[p];
    };
    const int32_t firstCount = PrefsData::GetLevelCount.Get();
    for (auto _ : state) {
        LevelsManager& manager = *game.Manager();
        LevelComponent* level = manager.curLevel.Get();
        const std::string name = level->GetGameObject().GetName();
        for (PuppetHandler* puppet : level->GetGameObject().GetComponentsInChildren<PuppetHandler>())
            puppet->BreakThePuppet(true);
        const long writesBefore = PlayerPrefs::FileWrites();
        double worstWinFrame = 0, switchFrame = -1;
        for (int i = 0; i < MaxWinFrames && switchFrame < 0; ++i) {
            const FramePhaseTimes before = engine.GetPhaseTimes();
            const auto t0 = Clock::now();
            game.Frame();
            const double ms = Ms(t0, Clock::now());
            if (manager.curLevel.Get() != level) {
                switchFrame = ms;
                addPhases(switchPhases, before);
            } else {
                worstWinFrame = std::max(worstWinFrame, ms);
            }
        }
        if (switchFrame < 0) {
            state.SkipWithError(("breaking every puppet of " + name + " did not win it").c_str());
            return;
        }
        const FramePhaseTimes before = engine.GetPhaseTimes();
        const auto t1 = Clock::now();
        game.Frame();
        const auto t2 = Clock::now();
        addPhases(switchPhases, before);
        writes += PlayerPrefs::FileWrites() - writesBefore;
        PlayerPrefs::Flush();
        const auto t3 = Clock::now();
        // The old level's memory is given back a little a frame: the frames
        // that follow carry it.
        double worstAfter = 0;
        for (int i = 0; i < FramesAfter && game.GetEngine().FreeingCount() > 0; ++i) {
            const auto t5 = Clock::now();
            game.Frame();
            worstAfter = std::max(worstAfter, Ms(t5, Clock::now()));
        }
        after.push_back(worstAfter);
        // Then ordinary frames of the new level: their mean, steps and all.
        const FramePhaseTimes beforeFloor = engine.GetPhaseTimes();
        const auto t6 = Clock::now();
        for (int i = 0; i < FloorFrames; ++i) game.Frame();
        floors.push_back(Ms(t6, Clock::now()) / FloorFrames);
        addPhases(floorPhases, beforeFloor);
        const double total = switchFrame + Ms(t1, t2);
        switches.push_back(total);
        winFrames.push_back(worstWinFrame);
        behind.push_back(Ms(t2, t3));
        state.SetIterationTime(total / 1000);
    }
    if (PrefsData::GetLevelCount.Get() != firstCount + int32_t(state.iterations()))
        state.SkipWithError("a switch did not advance the level");
    const Spread s = SpreadOf(switches), f = SpreadOf(floors), b = SpreadOf(behind), win = SpreadOf(winFrames),
                 a = SpreadOf(after);
    state.counters["switch_min_ms"] = s.min;
    state.counters["switch_median_ms"] = s.median;
    state.counters["switch_max_ms"] = s.max;
    state.counters["win_frame_worst_median_ms"] = win.median;
    state.counters["frame_median_ms"] = f.median;
    state.counters["after_worst_median_ms"] = a.median;
    state.counters["ratio"] = f.median > 0 ? s.median / f.median : 0;
    state.counters["pref_writes_per_switch"] = double(writes) / double(state.iterations());
    state.counters["disk_behind_median_ms"] = b.median;
    std::printf("level switch on %s%s: %.3f / %.3f / %.3f ms (min / median / max; the frame LevelComplete arrives in "
                "and the next), an ordinary frame %.3f / %.3f / %.3f ms, switch / frame %.2fx at the median; the worst "
                "frame of each win moment (the next level built ahead) %.3f / %.3f / %.3f ms; %.2f preference rewrites "
                "a switch, written %.3f / %.3f / %.3f ms behind the frame; the worst frame after it, while the old "
                "level's memory is given back, %.3f / %.3f / %.3f ms\n",
                Folder().parent_path().c_str(), IsTmpfs(Folder().parent_path()) ? " (tmpfs: no real disk!)" : " (disk)",
                s.min, s.median, s.max, f.min, f.median, f.max, f.median > 0 ? s.median / f.median : 0, win.min,
                win.median, win.max, double(writes) / double(state.iterations()), b.min, b.median, b.max, a.min, a.median,
                a.max);
    static constexpr const char* PhaseNames[] = {"frame start", "fixed update", "physics", "update", "routines",
                                                 "tweens (LevelComplete)", "animation", "late update", "render",
                                                 "frame end (destruction)"};
    static_assert(std::size(PhaseNames) == size_t(FramePhase::Count));
    const auto printPhases = [&](const char* what, const FramePhaseTimes& phases, double frames) {
        std::printf("%s by phase (mean ms):", what);
        for (size_t p = 0; p < phases.seconds.size(); ++p)
            std::printf("%s %s %.3f", p ? "," : "", PhaseNames[p], 1000 * phases.seconds[p] / frames);
        std::printf("\n");
    };
    const double n = double(state.iterations());
    printPhases("level switch, its two frames", switchPhases, n);
    printPhases("two ordinary frames", floorPhases, n * FloorFrames / 2);
}
BENCHMARK(LevelSwitch)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace wf::bench

BENCHMARK_MAIN();
