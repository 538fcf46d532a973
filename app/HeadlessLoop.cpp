/*
 * Runs the game tick by tick at a fixed frame time, with optional autoplay, recording and replay.
 * The options are settled first, then the game is built, with the seed and the recorder put in
 * place through beforeStart, before any game code runs. The loop ends on a signal, the frame limit
 * or a finished autoplay; after it come the final hash, the recording and the exit code.
 */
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
#include "engine/render/RenderSystem.h"
#include "services/sdk/desktop/HeadlessGame.h"
#include "tools/autoplay/Autoplay.h"

namespace wf::app {
namespace {

// The handler does no more than set this flag. The loop reads it between ticks, so an interrupted
// run finishes its frame and still saves its recording.
std::atomic<bool> gQuit{false};

void OnSignal(int) { gQuit = true; }

} // namespace

int RunHeadless(const AppOptions& given, const std::filesystem::path& builtInAssets) {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    std::optional<RunReplayer> replay;
    // Filled in by PrepareRun; everything below reads this copy, not the options given.
    AppOptions options;
    if (!RunReplayer::PrepareRun(given, replay, options)) return 2;
    // Made before the recorder and gone after it: the recorder watches the
    // engine's input.
    std::optional<HeadlessGame> game;
    std::optional<RunRecorder> recorder;
    HeadlessGameOptions setup = HeadlessSetup(options, builtInAssets);
    // Captures locals by reference, so they must be alive when the game calls it, which happens
    // while it is being constructed below.
    setup.beforeStart = [&](Engine& engine) {
        Random::InitState(options.seed);
        // Nobody reads a headless run's frames back: keeping none lets skinned
        // meshes skip their vertices and update only their culling bounds.
        engine.GetSystem<RenderSystem>().GetNullBackend()->SetRecording(false);
        if (!options.screenshotsDir.empty())
            Log::Warning("--screenshots needs drawing; a headless run saves no pictures there, only the replays of"
                         " lost levels (drop --headless to draw offscreen)");
        if (!options.galleryDir.empty())
            Log::Warning("--gallery needs drawing; a headless run saves none (drop --headless to draw offscreen)");
        // The preferences as the run found them, before the loading scene
        // reads or writes any.
        if (!options.record.empty() || options.autoplay)
            recorder.emplace(engine.GetSystem<InputSystem>(), options, options.seed);
    };
    if (!game.emplace(setup).IsStarted()) return 1;
    Engine& engine = game->GetEngine();
    InputSystem& input = engine.GetSystem<InputSystem>();
    Autoplay* const autoplay = StartAutoplay(options);
    int frame = 0;
    if (autoplay) {
        autoplay->onLevelEnded = [&](const Autoplay::LevelResult& r) {
            PrintLevelResult(r);
            if (!r.won && !options.screenshotsDir.empty()) {
                const auto file = LostLevelReplayPath(options.screenshotsDir, r.levelNumber);
                // The level ends inside a tick, before the loop has counted it, so the current
                // tick is added: a loss while frame is 99 saves 100 frames.
                const std::string error = recorder->Save(file, frame + 1);
                std::printf("autoplay: %s\n", error.empty() ? ("replay of the lost level: " + file.string()).c_str()
                                                             : error.c_str());
            }
            // Shows each result at once even when stdout goes to a file or pipe, where it would
            // otherwise sit in the buffer.
            std::fflush(stdout);
        };
    }
    // Recorded runs and replays both print hashes, so their output can be compared.
    const bool hashes = replay || !options.record.empty();
    while (!gQuit && (options.frames == 0 || frame < options.frames)) {
        if (autoplay && autoplay->IsFinished()) break;
        // Events queued since the last tick get this tick's number before the tick applies them.
        if (recorder) recorder->BeforeTick(frame);
        if (replay) replay->BeforeTick(input, frame);
        engine.Tick(options.dt);
        ++frame;
        // Printed after the increment, so the number is that of ticks completed.
        if (hashes) PrintWorldHash(engine, frame, options.dt, false);
    }
    if (hashes) PrintWorldHash(engine, frame, options.dt, true);
    if (!options.record.empty()) {
        // A recording that cannot be saved makes the run fail with 1, whatever the autoplay
        // achieved.
        if (const std::string error = recorder->Save(options.record, frame); !error.empty()) {
            std::fprintf(stderr, "webfling: %s\n", error.c_str());
            return 1;
        }
    }
    std::printf("webfling: %d frames, %.2f s of game time\n", frame, Time::GetTime());
    return autoplay ? ReportAutoplay(*autoplay) : 0;
}

} // namespace wf::app
