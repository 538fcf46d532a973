// webfling: the game's executable. Window mode plays with the mouse as touch;
// --headless runs the same game with no window or sound.
#include <cstdio>

#include "app/AppOptions.h"
#include "app/HeadlessLoop.h"
#include "app/ScratchPrefs.h"
#include "app/Startup.h"
#include "app/WindowLoop.h"

int main(int argc, char** argv) {
    const wf::app::ParseResult parsed = wf::app::ParseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    wf::app::AppOptions options = *parsed.options;
    const wf::app::ScratchPrefs scratch(options);

    const auto assets = wf::app::FindBuiltInAssets(argc > 0 ? argv[0] : nullptr);
    if (!options.headless) {
        if (wf::app::CanOpenWindow(options)) return wf::app::RunWindow(options, assets);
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
