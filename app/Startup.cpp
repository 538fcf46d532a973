/*
 * Translates the command line's options into what the engine, the desktop services and the
 * self-player take. For a window, StartUp configures the engine first and StartGame then installs
 * the services and starts the game; a headless run gets the same boot options through
 * HeadlessSetup. The self-player is created only for autoplay, and its results become printed
 * lines and an exit code.
 */
#include "app/Startup.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "engine/core/Engine.h"
#include "game/boot/GameBoot.h"
#include "services/sdk/desktop/DesktopServices.h"
#include "tools/autoplay/Autoplay.h"

namespace wf::app {
namespace {

#if !defined(__ANDROID__)
// A ProjectSettings folder is the mark of an asset root, so an unrelated folder named "assets" is
// passed over.
bool HasAssets(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_directory(dir / "ProjectSettings", ec);
}
#endif

// Shared by StartUp and HeadlessSetup; an option added here reaches both kinds of run.
BootOptions ToBoot(const AppOptions& options, const std::filesystem::path& builtInAssets) {
    BootOptions boot;
    boot.builtInAssets = builtInAssets;
    boot.extraAssets = options.assetsDir;
    boot.prefsDir = options.prefsDir;
    boot.traceFile = options.traceFile;
    boot.level = options.level;
    return boot;
}

} // namespace

std::filesystem::path FindBuiltInAssets(const char* argv0) {
#if defined(__ANDROID__)
    // Inside the APK, opened from the empty root (Files opens a relative path
    // there); the build machine's folder is not on the phone, and there is no
    // argv[0] to look beside.
    (void)argv0;
    return {};
#else
    const std::filesystem::path compiledIn = WEBFLING_ASSET_ROOT;
    if (HasAssets(compiledIn)) return compiledIn;
    std::error_code ec;
    // Symbolic links are resolved, so the search starts beside the real executable. For
    // /opt/game/bin/webfling it tries /opt/game/bin/assets, then /opt/game/assets.
    const std::filesystem::path exe = std::filesystem::weakly_canonical(argv0 ? argv0 : "", ec);
    for (const auto& candidate : {exe.parent_path() / "assets", exe.parent_path().parent_path() / "assets"})
        if (HasAssets(candidate)) return candidate;
    // The compiled-in path is returned even though no assets were found there.
    return compiledIn;
#endif
}

bool StartUp(Engine& engine, const AppOptions& options, const std::filesystem::path& builtInAssets) {
    GameBoot::Configure(engine, ToBoot(options, builtInAssets));
    return true;
}

GameStart StartGame(const AppOptions& options, const std::filesystem::path& builtInAssets,
                    IAdPresenter* adPresenter, IConsentFormPresenter* consentPresenter) {
    // The composition root: this build's outside services are the desktop
    // stand-ins, drawn by the window's presenters (a headless run starts
    // them through HeadlessGame, with none).
    DesktopServicesOptions services;
    services.assetRoot = builtInAssets;
    services.adPresenter = adPresenter;
    services.consentPresenter = consentPresenter;
    services.offline = options.offline;
    // Must come before GameBoot::StartGame, so that the game finds its services in place when it
    // starts.
    DesktopServices::Install(services);
    GameStart start;
    // Needs a live Engine, the one StartUp configured. On failure ok stays false and no
    // self-player is created.
    if (!GameBoot::StartGame(Engine::Current())) return start;
    start.ok = true;
    start.autoplay = StartAutoplay(options);
    return start;
}

HeadlessGameOptions HeadlessSetup(const AppOptions& options, const std::filesystem::path& builtInAssets) {
    HeadlessGameOptions setup;
    setup.boot = ToBoot(options, builtInAssets);
    setup.offline = options.offline;
    return setup;
}

Autoplay* StartAutoplay(const AppOptions& options) {
    // Null marks a run without the self-player; RunWindow tests the pointer before each use.
    return options.autoplay ? &Autoplay::Create(options.levels) : nullptr;
}

void PrintLevelResult(const Autoplay::LevelResult& r) {
    std::printf("autoplay: Level %d (%s): %s in %.1f s of game time, %d throw%s\n", r.levelNumber, r.levelName.c_str(),
                r.won ? "won" : "NOT WON", r.seconds, r.throws, r.throws == 1 ? "" : "s");
    // Flushed so that each result appears as its level ends, even when the output goes to a pipe
    // or a file.
    std::fflush(stdout);
}

int ReportAutoplay(const Autoplay& autoplay) {
    const auto& results = autoplay.GetResults();
    const auto won = std::count_if(results.begin(), results.end(), [](const Autoplay::LevelResult& r) { return r.won; });
    // The total is levelsToPlay, not the number of results: with 10 to play, a run stopped after 3
    // wins reports 3 of 10. The exit code comes from AllWon, not from this tally.
    std::printf("autoplay: %d of %d levels won\n", static_cast<int>(won), autoplay.levelsToPlay);
    return autoplay.AllWon() ? 0 : 1;
}

} // namespace wf::app
