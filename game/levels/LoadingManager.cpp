#include "game/levels/LoadingManager.h"

#include <nlohmann/json.hpp>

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
    LevelData parsed;
    if (ReadCatalogue(text.Value(), name, parsed)) levelsData->data = std::move(parsed);
}

bool LoadingManager::ReadCatalogue(const std::string& text, const std::string& file, LevelData& out) const {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        Log::Error(file, ": not a level catalogue: ", e.what(), "; keeping the stored list");
        return false;
    }
    if (!json.is_object() || !json.contains("levelSequenceData") || !json["levelSequenceData"].is_array()) {
        Log::Error(file, ": field \"levelSequenceData\" must be an array of level names; keeping the stored list");
        return false;
    }
    const auto& names = json["levelSequenceData"];
    if (names.empty()) {
        // An empty catalogue would leave nothing to play.
        Log::Error(file, ": field \"levelSequenceData\" lists no levels; keeping the stored list");
        return false;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (!names[i].is_string()) {
            Log::Error(file, ": field \"levelSequenceData\"[", i, "] is not a string; keeping the stored list");
            return false;
        }
        out.levelSequenceData.push_back(names[i].get<std::string>());
    }
    return true;
}

void LoadingManager::ActivateScene() {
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
