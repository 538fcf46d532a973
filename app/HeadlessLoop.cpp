#include "app/HeadlessLoop.h"

#include <atomic>
#include <csignal>
#include <cstdio>

#include "app/Startup.h"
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

int RunHeadless(const AppOptions& options, const std::filesystem::path& builtInAssets) {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    Engine engine;
    if (!StartUp(engine, options, builtInAssets)) return 1;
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
        Log::Warning("--screenshots needs drawing; a headless run saves none (drop --headless to draw offscreen)");
    if (!options.galleryDir.empty())
        Log::Warning("--gallery needs drawing; a headless run saves none (drop --headless to draw offscreen)");
    const GameStart game = StartGame(options, builtInAssets, nullptr, nullptr);
    if (!game.ok) return 1;
    if (game.autoplay) game.autoplay->onLevelEnded = PrintLevelResult;
    int frame = 0;
    while (!gQuit && (options.frames == 0 || frame < options.frames)) {
        if (game.autoplay && game.autoplay->IsFinished()) break;
        engine.Tick(options.dt);
        ++frame;
    }
    std::printf("webfling: %d frames, %.2f s of game time\n", frame, Time::GetTime());
    return game.autoplay ? ReportAutoplay(*game.autoplay) : 0;
}

} // namespace wf::app
