/*
 * Turns the command line into an AppOptions or an exit code. ParseCommandLine ties every option to
 * a field of a local AppOptions and lets CLI11 check each value alone; CheckOptions then looks at
 * what the parser cannot judge, such as two options that clash. Defaults that depend on other
 * options are filled in last, once the options have passed. A refusal at either stage goes through
 * Refuse, and the caller sees it as a result without options.
 */
#include "app/AppOptions.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"

namespace wf::app {
namespace {

// A bad command line gets one line saying what, and a failed exit.
ParseResult Refuse(const std::string& problem) {
    // The missing options are what tell the caller to stop; the 2 becomes the exit code.
    std::fprintf(stderr, "webfling: %s (try --help)\n", problem.c_str());
    return {std::nullopt, 2};
}

// The paths are compared after links and dot parts are resolved, so two spellings of one file
// match. The weak form accepts a path whose last parts do not exist yet, as with a trace file
// still to be created. An error on either side counts as different files.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec1, ec2;
    const auto ca = std::filesystem::weakly_canonical(a, ec1), cb = std::filesystem::weakly_canonical(b, ec2);
    return !ec1 && !ec2 && ca == cb;
}

} // namespace

std::string CheckOptions(const AppOptions& o) {
    // NaN passes every range check, and a NaN frame time never reaches the end of a level.
    if (!std::isfinite(o.dt) || o.dt < MinDt || o.dt > MaxDt)
        return "--dt: " + std::to_string(o.dt) + " is not a frame time from 0.0001 to 1 seconds";
    if (o.headless && !o.screenshot.empty())
        return "--screenshot needs drawing, which --headless leaves out (drop --headless: with no display it draws "
               "offscreen)";
    if (!o.traceFile.empty()) {
        // Compares against the file this run will use: the one under --prefs-dir when given, else
        // the one in the user's folder.
        const std::filesystem::path prefsFile =
            (o.prefsDir.empty() ? PlayerPrefs::Directory() : std::filesystem::path(o.prefsDir)) / PrefsStore::FileName;
        if (SameFile(o.traceFile, prefsFile))
            return "--trace " + o.traceFile + " is the preference file; the trace would overwrite the progress";
    }
    return {};
}

ParseResult ParseCommandLine(int argc, char** argv) {
    CLI::App cli{"webfling: throw puppets with a web"};
    AppOptions o;
    cli.add_flag("--headless", o.headless, "Run without a window or sound (tests, CI, autoplay)");
    cli.add_option("--frames", o.frames, "Frames to run, then exit (0: until quit)")->check(CLI::Range(0, 1000000000));
    cli.add_option("--dt", o.dt, "Fixed frame time in seconds for headless runs")->check(CLI::Range(MinDt, MaxDt));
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
    // The transform runs before the range check, so "all" has become 0 by the time the range is
    // tested, while "7" passes through unchanged.
    cli.add_option("--levels", o.levels, "Autoplay: levels to win, then exit (all: the whole catalogue once)")
        ->transform(CLI::Transformer(std::map<std::string, int>{{"all", 0}}))
        ->check(CLI::Range(0, 100000));
    cli.add_option("--screenshots", o.screenshotsDir, "Folder for PNGs: each level the autoplay wins, and F12 in the window");
    cli.add_option("--seed", o.seed, "Seed of the game's random stream");
    cli.add_option("--record", o.record, "Write the run's touches, seed, preferences and frame time to FILE at its end");
    cli.add_option("--replay", o.replay, "Play a recorded run again; prints a hash of the world each second and at the end")
        ->check(CLI::ExistingFile);
    cli.add_option("--gallery", o.galleryDir,
                   "Autoplay every catalogue level offscreen; save its start and end pictures and index.html here");
    cli.add_flag("--offline", o.offline, "Simulate a device with no network (no ads, services start at once)");
    int glesFlag = 0; // +1 for --gles, -1 for --no-gles
    cli.add_flag("--gles,!--no-gles", glesFlag,
                 "Draw through OpenGL ES 3.0, as a phone does (--no-gles: desktop GL; default: the build's)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help by throwing as well, with exit code 0; cli.exit prints the text.
        // The result then has no options and exit code 0, so a caller has to test the options, not
        // the code.
        if (e.get_exit_code() == 0) return {std::nullopt, cli.exit(e)}; // --help
        return Refuse(e.what());
    }
    // With neither flag given, o.gles stays empty, which means the build's default and is
    // different from false.
    if (glesFlag != 0) o.gles = glesFlag > 0;
    if (const std::string problem = CheckOptions(o); !problem.empty()) return Refuse(problem);
    // Zero frames would mean running until quit, yet the picture is taken after the last frame:
    // --screenshot alone draws 1 frame, with --frames 30 it stays 30.
    if (!o.screenshot.empty() && o.frames == 0) o.frames = 1;
    if (!o.galleryDir.empty()) {
        o.autoplay = true;
        // Asks whether --levels was typed, since the value cannot tell: an explicit --levels 5
        // equals the default 5 and must be kept, while no --levels becomes 0, the whole catalogue.
        if (cli.count("--levels") == 0) o.levels = 0;
    }
    return {o, 0};
}

} // namespace wf::app
