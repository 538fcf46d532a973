#include "app/Startup.h"

#include <algorithm>
#include <system_error>

#include <cstdio>

#include "engine/assets/JsonSceneSource.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/core/GameTrace.h"
#include "game/levels/LevelsManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/core/Application.h"
#include "services/sdk/desktop/DesktopServices.h"
#include "tools/autoplay/Autoplay.h"

namespace wf::app {
namespace {

constexpr const char* FirstScene = "Loading";

bool HasAssets(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_directory(dir / "ProjectSettings", ec);
}

} // namespace

std::filesystem::path FindBuiltInAssets(const char* argv0) {
    const std::filesystem::path compiledIn = WEBFLING_ASSET_ROOT;
    if (HasAssets(compiledIn)) return compiledIn;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::weakly_canonical(argv0 ? argv0 : "", ec);
    for (const auto& candidate : {exe.parent_path() / "assets", exe.parent_path().parent_path() / "assets"})
        if (HasAssets(candidate)) return candidate;
    return compiledIn;
}

bool StartUp(Engine& engine, const AppOptions& options, const std::filesystem::path& builtInAssets) {
    if (!options.prefsDir.empty()) PlayerPrefs::SetDirectory(options.prefsDir);
    if (!options.traceFile.empty()) GameTrace::Open(options.traceFile);
    if (!options.level.empty()) LevelsManager::SetTestingLevelOverride(options.level);
    std::vector<std::filesystem::path> extra;
    if (!options.assetsDir.empty()) extra.emplace_back(options.assetsDir);
    Resources::SetRoots(std::move(extra), builtInAssets);
    if (!ProjectSettings::Load()) Log::Warning("project settings could not be read; using the built-in layers");
    // After the layer names, which the collision matrix refers to.
    if (auto physics = Resources::LoadText("ProjectSettings/physics"))
        engine.GetSystem<PhysicsWorld>().GetSettings().LoadJson(physics.Value(), "ProjectSettings/physics.json");
    else
        Log::Warning("ProjectSettings/physics.json could not be read; every layer collides with every other");
    // One source for the whole run; scenes are parsed on a worker thread.
    static JsonSceneSource sceneSource;
    engine.GetScenes().SetSource(&sceneSource);
    return true;
}

GameStart StartGame(const AppOptions& options, const std::filesystem::path& builtInAssets,
                    IAdPresenter* adPresenter, IConsentFormPresenter* consentPresenter) {
    // The desktop stands in for the phone: its simulated networks are
    // reachable unless the run says otherwise.
    Application::SetInternetReachability(options.offline ? NetworkReachability::NotReachable
                                                         : NetworkReachability::ReachableViaLocalAreaNetwork);
    DesktopServicesOptions services;
    services.assetRoot = builtInAssets;
    services.adPresenter = adPresenter;
    services.consentPresenter = consentPresenter;
    // Problems in the settings file are logged by the reader; the game opens regardless.
    DesktopServices::Install(services);

    GameStart start;
    Engine& engine = Engine::Current();
    if (!engine.GetScenes().LoadScene(FirstScene)) {
        Log::Error("the loading scene \"Scenes/", FirstScene, ".json\" could not be opened");
        return start;
    }
    start.ok = true;
    if (options.autoplay) start.autoplay = &Autoplay::Create(options.levels);
    return start;
}

int ReportAutoplay(const Autoplay& autoplay) {
    for (const Autoplay::LevelResult& r : autoplay.GetResults())
        std::printf("autoplay: Level %d (%s): %s in %.1f s of game time, %d throw%s\n", r.levelNumber,
                    r.levelName.c_str(), r.won ? "won" : "NOT WON", r.seconds, r.throws, r.throws == 1 ? "" : "s");
    const bool allWon = autoplay.AllWon();
    std::printf("autoplay: %zu of %d levels won\n",
                static_cast<size_t>(std::count_if(autoplay.GetResults().begin(), autoplay.GetResults().end(),
                                                  [](const Autoplay::LevelResult& r) { return r.won; })),
                autoplay.levelsToPlay);
    return allWon ? 0 : 1;
}

} // namespace wf::app
