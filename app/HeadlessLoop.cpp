#include "app/HeadlessLoop.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>

#include "app/RunRecorder.h"
#include "app/RunReplayer.h"
#include "app/Startup.h"
#include "engine/core/Random.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/UiPointerSource.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "tools/autoplay/Autoplay.h"

namespace wf::app {
namespace {

std::atomic<bool> gQuit{false};

void OnSignal(int) { gQuit = true; }

} // namespace

int RunHeadless(const AppOptions& given, const std::filesystem::path& builtInAssets) {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    std::optional<RunReplayer> replay;
    AppOptions options;
    if (!RunReplayer::PrepareRun(given, replay, options)) return 2;
    Engine engine;
    if (!StartUp(engine, options, builtInAssets)) return 1;
    Random::InitState(options.seed);
    // Frame N of a headless run is the same on every machine and load (and a
    // recorded run and its replay must not hang on a worker thread's speed).
    engine.GetScenes().SetWaitForLoads(true);
    // Input, then render, then the interface: it reads what input latched and
    // routes the pointer before any Update, on the null backend's screen.
    InputSystem& input = engine.GetSystem<InputSystem>();
    RenderSystem& render = engine.GetSystem<RenderSystem>();
    // Nobody reads a headless run's frames back: keeping none lets skinned
    // meshes skip their vertices and update only their culling bounds.
    render.GetNullBackend()->SetRecording(false);
    UiPointerSource pointer(input);
    UiSystem& ui = UiSystem::Get();
    ui.SetPointerSource(&pointer);
    ui.SetScreenSize(render.GetScreenWidth(), render.GetScreenHeight());
    if (!options.screenshotsDir.empty())
        Log::Warning("--screenshots needs drawing; a headless run saves no pictures there, only the replays of lost"
                     " levels (drop --headless to draw offscreen)");
    if (!options.galleryDir.empty())
        Log::Warning("--gallery needs drawing; a headless run saves none (drop --headless to draw offscreen)");
    std::optional<RunRecorder> recorder;
    if (!options.record.empty() || options.autoplay) recorder.emplace(input, options, options.seed);
    const GameStart game = StartGame(options, builtInAssets, nullptr, nullptr);
    if (!game.ok) return 1;
    int frame = 0;
    if (game.autoplay) {
        game.autoplay->onLevelEnded = [&](const Autoplay::LevelResult& r) {
            PrintLevelResult(r);
            if (!r.won && !options.screenshotsDir.empty()) {
                const auto file = LostLevelReplayPath(options.screenshotsDir, r.levelNumber);
                const std::string error = recorder->Save(file, frame + 1);
                std::printf("autoplay: %s\n", error.empty() ? ("replay of the lost level: " + file.string()).c_str()
                                                             : error.c_str());
            }
            std::fflush(stdout);
        };
    }
    const bool hashes = replay || !options.record.empty();
    while (!gQuit && (options.frames == 0 || frame < options.frames)) {
        if (game.autoplay && game.autoplay->IsFinished()) break;
        if (recorder) recorder->BeforeTick(frame);
        if (replay) replay->BeforeTick(input, frame);
        engine.Tick(options.dt);
        ++frame;
        if (hashes) PrintWorldHash(engine, frame, options.dt, false);
    }
    if (hashes) PrintWorldHash(engine, frame, options.dt, true);
    if (!options.record.empty()) {
        if (const std::string error = recorder->Save(options.record, frame); !error.empty()) {
            std::fprintf(stderr, "webfling: %s\n", error.c_str());
            return 1;
        }
    }
    std::printf("webfling: %d frames, %.2f s of game time\n", frame, Time::GetTime());
    return game.autoplay ? ReportAutoplay(*game.autoplay) : 0;
}

} // namespace wf::app
