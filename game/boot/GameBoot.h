#pragma once
// Everything a run of the game does before its first frame, shared by the
// app (window or headless) and the end-to-end tests, so that both start the
// game the same way: asset roots, project and physics settings, where
// scenes come from, the preference folder, the trace, the desktop stand-ins
// of the outside services, and finally the loading scene.
#include <filesystem>
#include <string>

namespace wf {

class Engine;
class IAdPresenter;
class IConsentFormPresenter;

struct BootOptions {
    std::filesystem::path builtInAssets;
    std::filesystem::path extraAssets;    // searched first; empty: none
    std::filesystem::path prefsDir;       // empty: the user's data folder
    std::filesystem::path traceFile;      // empty: no trace
    std::string level;                    // plays this level in testing mode; empty: stored progress
    bool offline = false;                 // no network: the services start at once, without ads
    // Draw the simulated ads and the consent form; null: headless (they close by themselves).
    IAdPresenter* adPresenter = nullptr;
    IConsentFormPresenter* consentPresenter = nullptr;
};

class GameBoot {
public:
    static constexpr const char* FirstScene = "Loading";

    // Roots, settings, scene source, prefs and trace on the current engine.
    // Problems with settings files are logged; the run goes on with defaults.
    static void Configure(Engine& engine, const BootOptions& options);
    // The desktop services, then the loading scene; false (logged) when the
    // loading scene cannot be opened.
    static bool StartGame(Engine& engine, const BootOptions& options);
};

} // namespace wf
