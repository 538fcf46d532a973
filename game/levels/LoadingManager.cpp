/*
 * Start launches the Run coroutine, which requests the scene and reads the catalogue before it can
 * wait on the services, then allows activation. LoadScene stores the operation that ActivateScene
 * later releases, and LoadTheLevel fills the asset behind levelsData. The catalogue has to be in
 * place before activation, because LevelsManager::Awake takes its level count from it.
 */
#include "game/levels/LoadingManager.h"

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/core/IStartup.h"
#include "game/core/PrefsHandler.h"

namespace wf {

void LoadingManager::Start() { _run = Run(); }

Task<void> LoadingManager::Run() {
    PrefsHandler::ApplyFetchedHeavyRb();
    LoadScene();
    LoadTheLevel();

    // Taken before the wait, since this component may be destroyed while the services start; after
    // it, no member is touched until the reference has been tested.
    Ref<LoadingManager> self(this);
    IStartup* services = initializationManager.Get();
    if (services) {
        try {
            co_await services->Initialize();
        } catch (const std::exception& e) {
            // The services are extras; a player must still get to play.
            Log::Error("LoadingManager: the outside services failed to start (", e.what(),
                       "); opening the game without them");
        }
    } else {
        Log::Warning(GetGameObject().GetName(), ": LoadingManager: initializationManager is not set; opening the game without outside services");
    }
    if (self) self->ActivateScene();
}

void LoadingManager::LoadScene() {
    _sceneLoadingOperation = Engine::Current().GetScenes().LoadSceneAsync(GameplayScene);
    _sceneLoadingOperation->SetAllowSceneActivation(false);
}

void LoadingManager::LoadTheLevel() {
    // Replaces whatever value the designer stored, so the name built below ends in 0.
    usingIndex = 0;
    if (!fetchFromJson) return;
    if (!levelsData) {
        Log::Error(GetGameObject().GetName(), ": LoadingManager: levelsData is not set; there is no catalogue to fill");
        return;
    }
    const std::string name = CatalogueName + std::to_string(usingIndex);
    auto text = Resources::LoadText(name);
    if (!text) {
        Log::Warning("No Level Data Found---Check Please");
        return;
    }
    auto catalogue = LevelData::Read(text.Value(), name + ".json");
    if (!catalogue) {
        for (const std::string& e : catalogue.Errors()) Log::Error(e);
        Log::Error(name, ".json: not a level catalogue; keeping the stored list");
        return;
    }
    // Reached only with a valid, non-empty list; the old one is replaced whole inside the shared
    // asset, so its other holders see the new names.
    levelsData->data = std::move(catalogue.Value());
}

void LoadingManager::ActivateScene() {
    // The operation is null until LoadScene has run, and the call then does nothing.
    if (_sceneLoadingOperation) _sceneLoadingOperation->SetAllowSceneActivation(true);
}

} // namespace wf

WF_COMPONENT(wf::LoadingManager) {
    t.Field("fetchFromJson", &wf::LoadingManager::fetchFromJson);
    t.Field("levelsData", &wf::LoadingManager::levelsData);
    t.Field("usingIndex", &wf::LoadingManager::usingIndex);
    t.Field("initializationManager", &wf::LoadingManager::initializationManager);
    t.Method("LoadScene", &wf::LoadingManager::LoadScene);
    t.Method("LoadTheLevel", &wf::LoadingManager::LoadTheLevel);
    t.Method("ActivateScene", &wf::LoadingManager::ActivateScene);
}
