#pragma once
// The command line's side of starting a run: where the built-in assets are,
// the shared game start (game/boot; HeadlessGame without a window) with the
// options given, the self-player, and its report.
#include <filesystem>

#include "app/AppOptions.h"
#include "services/sdk/desktop/HeadlessGame.h"
#include "tools/autoplay/Autoplay.h"

namespace wf {
class Engine;
class IAdPresenter;
class IConsentFormPresenter;
}

namespace wf::app {

// The built-in asset folder: the source tree's when run from a build, else
// "assets" beside (or one above) the executable; on Android the empty root,
// where the APK's assets open.
std::filesystem::path FindBuiltInAssets(const char* argv0);

// The window's run. Returns false (with the reason logged) when the run
// cannot start.
bool StartUp(Engine& engine, const AppOptions& options, const std::filesystem::path& builtInAssets);

// The game itself, after StartUp: installs the desktop stand-ins of the
// outside services, drawn by the presenters, then opens the loading scene.
// With --autoplay, returns the self-player (else null). Returns false when
// the loading scene cannot be opened.
struct GameStart {
    bool ok = false;
    Autoplay* autoplay = nullptr;
};
GameStart StartGame(const AppOptions& options, const std::filesystem::path& builtInAssets,
                    IAdPresenter* adPresenter, IConsentFormPresenter* consentPresenter);

// The headless run's start: the same boot as StartUp's, the desktop services
// online unless --offline.
HeadlessGameOptions HeadlessSetup(const AppOptions& options, const std::filesystem::path& builtInAssets);
// With --autoplay, the self-player of a started game (else null).
Autoplay* StartAutoplay(const AppOptions& options);
// One line for a level the self-player finished: its number and name, won
// or not, game seconds and throws.
void PrintLevelResult(const Autoplay::LevelResult& result);
// The tally of the self-player's run; returns its exit code (0 when every
// level was won).
int ReportAutoplay(const Autoplay& autoplay);

} // namespace wf::app
