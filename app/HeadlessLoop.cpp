#include "app/HeadlessLoop.h"

#include <atomic>
#include <csignal>
#include <cstdio>

#include "app/Startup.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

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
    int frame = 0;
    while (!gQuit && (options.frames == 0 || frame < options.frames)) {
        engine.Tick(options.dt);
        ++frame;
    }
    std::printf("webfling: %d frames, %.2f s of game time\n", frame, Time::GetTime());
    return 0;
}

} // namespace wf::app
