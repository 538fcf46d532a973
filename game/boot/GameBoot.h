#pragma once
// Everything a run of the game does before its first frame, shared by the
// app (window or headless) and the end-to-end tests, so that both start the
// game the same way: asset roots, project and physics settings, where
// scenes come from, the preference folder, the trace, and finally the
// loading scene. The outside services are installed before StartGame by the
// composition root (app/, or a test), which picks their SDK set.
#include <filesystem>
#include <string>

namespace wf {

class Engine;

struct BootOptions {
    std::filesystem::path builtInAssets;
    std::filesystem::path extraAssets;    // searched first; empty: none
    std::filesystem::path prefsDir;       // empty: the user's data folder
    std::filesystem::path traceFile;      // empty: no trace
    std::string level;                    // plays this level in testing mode; empty: stored progress
};

class GameBoot {
public:
    static constexpr const char* FirstScene = "Loading";

    // Roots, settings, scene source, prefs and trace on the current engine.
    // Problems with settings files are logged; the run goes on with defaults.
    static void Configure(Engine& engine, const BootOptions& options);
    // The loading scene; false (logged) when it cannot be opened.
    static bool StartGame(Engine& engine);
};

} // namespace wf
