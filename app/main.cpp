// webfling: the game's executable. Window mode plays with the mouse as touch;
// --headless runs the same game with no window or sound.
#include <cstdio>

#include "app/AppOptions.h"
#include "app/HeadlessLoop.h"
#include "app/Startup.h"
#include "app/WindowLoop.h"

int main(int argc, char** argv) {
    const wf::app::ParseResult parsed = wf::app::ParseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    const wf::app::AppOptions& options = *parsed.options;

    const auto assets = wf::app::FindBuiltInAssets(argc > 0 ? argv[0] : nullptr);
    if (!options.headless) {
        if (wf::app::CanOpenWindow(options)) return wf::app::RunWindow(options, assets);
        std::puts("webfling: no display here, so the game runs headless");
    }
    return wf::app::RunHeadless(options, assets);
}
