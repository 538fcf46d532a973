#include "app/AppOptions.h"

#include <map>
#include <string>

#include <CLI/CLI.hpp>

namespace wf::app {

ParseResult ParseCommandLine(int argc, char** argv) {
    CLI::App cli{"webfling: throw puppets with a web"};
    AppOptions o;
    cli.add_flag("--headless", o.headless, "Run without a window or sound (tests, CI, autoplay)");
    cli.add_option("--frames", o.frames, "Frames to run, then exit (0: until quit)")->check(CLI::Range(0, 1000000000));
    cli.add_option("--dt", o.dt, "Fixed frame time in seconds for headless runs")->check(CLI::Range(0.0001f, 1.0f));
    cli.add_option("--prefs-dir", o.prefsDir, "Folder of the preference file (default: the user's data folder)");
    cli.add_option("--assets", o.assetsDir, "An extra asset folder searched before the built-in one")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--screenshot", o.screenshot, "Save a PNG of the frame after --frames frames, then exit");
    cli.add_flag("--fullscreen", o.fullscreen, "Start fullscreen (F11 toggles)");
    cli.add_option("--sandbox", o.sandbox, "Show an engine sandbox instead of the game: render (with the sample panel) or ragdoll")
        ->check(CLI::IsMember({"render", "ragdoll"}));
    cli.add_option("--trace", o.traceFile, "Write one JSON line per event, state change, sound and pref write");
    cli.add_option("--level", o.level, "Play this level (a name under NewLevels/) in place of the stored progress");
    cli.add_flag("--autoplay", o.autoplay, "Play by itself through injected touches; prints each level's result");
    cli.add_option("--levels", o.levels, "Autoplay: levels to win, then exit (all: the whole catalogue once)")
        ->transform(CLI::Transformer(std::map<std::string, int>{{"all", 0}}))
        ->check(CLI::Range(0, 100000));
    cli.add_option("--screenshots", o.screenshotsDir, "Folder for PNGs: each level the autoplay wins, and F12 in the window");
    cli.add_option("--gallery", o.galleryDir,
                   "Autoplay every catalogue level offscreen; save its start and end pictures and index.html here");
    cli.add_flag("--offline", o.offline, "Simulate a device with no network (no ads, services start at once)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return {std::nullopt, cli.exit(e)};
    }
    if (!o.screenshot.empty() && o.frames == 0) o.frames = 1;
    if (!o.galleryDir.empty()) {
        o.autoplay = true;
        if (cli.count("--levels") == 0) o.levels = 0;
    }
    return {o, 0};
}

} // namespace wf::app
