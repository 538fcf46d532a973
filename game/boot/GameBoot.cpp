/*
 * Sets up the process-wide services a run depends on, then opens the first scene. Configure must
 * come before StartGame, since it sets the source that scenes are loaded from. Unreadable settings
 * only log a warning, while a first scene that fails to open makes StartGame return false.
 */
#include "game/boot/GameBoot.h"

#include "engine/assets/JsonSceneSource.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameTrace.h"
#include "game/levels/LevelsManager.h"

namespace wf {

void GameBoot::Configure(Engine& engine, const BootOptions& options) {
    if (!options.prefsDir.empty()) PlayerPrefs::SetDirectory(options.prefsDir);
    if (!options.traceFile.empty()) GameTrace::Open(options.traceFile);
    LevelsManager::SetTestingLevelOverride(options.level);
    std::vector<std::filesystem::path> extra;
    if (!options.extraAssets.empty()) extra.push_back(options.extraAssets);
    // Has to precede the physics settings below, which Resources looks up under these roots.
    Resources::SetRoots(std::move(extra), options.builtInAssets);
    if (!ProjectSettings::Load()) Log::Warning("project settings could not be read; using the built-in layers");
    // After the layer names, which the collision matrix refers to.
    if (auto physics = Resources::LoadText("ProjectSettings/physics"))
        engine.GetSystem<PhysicsWorld>().GetSettings().LoadJson(physics.Value(), "ProjectSettings/physics.json");
    else
        Log::Warning("ProjectSettings/physics.json could not be read; every layer collides with every other");
    // One source for the whole process; scenes are parsed on a worker thread.
    static JsonSceneSource sceneSource;
    // The engine receives only a pointer, so the source is static: an ordinary local would be gone
    // once Configure returned.
    engine.GetScenes().SetSource(&sceneSource);
}

bool GameBoot::StartGame(Engine& engine) {
    if (!engine.GetScenes().LoadScene(FirstScene)) {
        Log::Error("the loading scene \"Scenes/", FirstScene, ".json\" could not be opened");
        return false;
    }
    return true;
}

} // namespace wf
