#include "app/Startup.h"

#include <system_error>

#include "engine/assets/JsonSceneSource.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/core/GameTrace.h"
#include "game/levels/LevelsManager.h"
#include "engine/prefs/PlayerPrefs.h"

namespace wf::app {
namespace {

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

} // namespace wf::app
