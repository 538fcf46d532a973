// webfling: the game's executable. Window mode plays with the mouse as touch;
// --headless runs the same game with no window or sound.
#include <cstdio>
#include <filesystem>

#include "app/AppOptions.h"
#include "app/HeadlessLoop.h"
#include "app/ScratchPrefs.h"
#include "app/Startup.h"
#include "app/WindowLoop.h"

// Last, just before main: on Android it renames main to SDL_main, which
// SDL's activity calls once its surface exists (a later header naming
// anything `main` would be renamed too); on the desktop it changes nothing.
#include <SDL_main.h>

int main(int argc, char** argv) {
    const wf::app::ParseResult parsed = wf::app::ParseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    wf::app::AppOptions options = *parsed.options;
    const wf::app::ScratchPrefs scratch(options);

    const auto assets = wf::app::FindBuiltInAssets(argc > 0 ? argv[0] : nullptr);
#if defined(__ANDROID__)
    // The phone: SDL's activity has made the surface; there is no display to ask for.
    const bool canOpenWindow = true;
#else
    const bool canOpenWindow = wf::app::CanOpenWindow(options);
#endif
    if (!options.headless) {
        if (canOpenWindow) return wf::app::RunWindow(options, assets);
        std::puts("webfling: no display here, so the game runs headless");
    }
    return wf::app::RunHeadless(options, assets);
}

// Sanitizer builds: allocations that system libraries keep for the whole
// process (D-Bus, which SDL uses to keep the screen awake; the GL drivers)
// are not ours to free. Only these libraries are excused; our own code is
// still checked.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libEGL_mesa.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\n";
}
