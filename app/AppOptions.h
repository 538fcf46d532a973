#pragma once
// What the command line asks of a run. Parsing reports bad values with the
// option's name and leaves the run to the caller, so main decides the exit code.
#include <optional>
#include <string>

namespace wf::app {

// Frame times a headless run accepts, in seconds.
inline constexpr float MinDt = 0.0001f;
inline constexpr float MaxDt = 1.0f;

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
    // The random stream's seed (the stream's own default unless given).
    unsigned seed = 5489u;
    // Writes the run's input, seed, preferences and frame time here at its end.
    std::string record;
    // Plays a recorded run again, printing a hash of the world each second.
    std::string replay;
    // Autoplay of the whole catalogue, drawn offscreen: a picture of each
    // level at its start and at its end, and index.html, go here.
    std::string galleryDir;
    // Simulates a device with no network: the outside services start at once, without ads.
    bool offline = false;
    // OpenGL ES 3.0 (true) or desktop GL (false) for the window; empty: the
    // build's default (ES on a phone build).
    std::optional<bool> gles;
};

struct ParseResult {
    std::optional<AppOptions> options; // empty: exit with `exitCode`
    int exitCode = 0;
};

// Bad command lines print one line on stderr and give a non-zero exit code.
ParseResult ParseCommandLine(int argc, char** argv);
// What is wrong with options that each parsed alone, or empty.
std::string CheckOptions(const AppOptions& options);

} // namespace wf::app
