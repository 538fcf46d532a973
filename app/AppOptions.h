#pragma once
// What the command line asks of a run. Parsing reports bad values with the
// option's name and leaves the run to the caller, so main decides the exit code.
#include <optional>
#include <string>

namespace wf::app {

struct AppOptions {
    bool headless = false;
    // Frames to run; 0 runs until quit.
    int frames = 0;
    // Fixed frame time in seconds for headless runs.
    float dt = 1.0f / 60;
    std::string prefsDir;
    std::string assetsDir;
    // PNG written after `frames` frames (offscreen when there is no display).
    std::string screenshot;
    bool fullscreen = false;
    // Empty: the game. "render" or "ragdoll": a sandbox scene for engine work.
    std::string sandbox;
    // JSON lines of every event send, state change, sound and pref write.
    std::string traceFile;
    // Plays this level (a name under NewLevels/) in place of the stored progress.
    std::string level;
    // Plays by itself through injected touches and reports each level.
    bool autoplay = false;
    int levels = 5; // autoplay: levels to win before exiting; 0: as many as the catalogue lists
    // Autoplay in a window or offscreen: a PNG of each won level goes here.
    std::string screenshotsDir;
    // Autoplay of the whole catalogue, drawn offscreen: a picture of each
    // level at its start and at its end, and index.html, go here.
    std::string galleryDir;
    // Simulates a device with no network: the outside services start at once, without ads.
    bool offline = false;
};

struct ParseResult {
    std::optional<AppOptions> options; // empty: exit with `exitCode`
    int exitCode = 0;
};

ParseResult ParseCommandLine(int argc, char** argv);

} // namespace wf::app
