#pragma once
// The loading scene's conductor: loads "MainLevel" in the background with its
// activation held back, fills the level catalogue from "LevelSequenceData0",
// waits for the outside services to start, then lets the gameplay scene in.
// The game always opens: a catalogue that cannot be read, or lists no level,
// keeps the list stored in the data asset; a start-up that fails is logged
// and passed.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Task.h"
#include "engine/reflect/AssetRef.h"
#include "game/core/IStartup.h"
#include "game/levels/LevelData.h"

namespace wf {

class LoadingManager : public Component {
public:
    static constexpr const char* GameplayScene = "MainLevel";
    static constexpr const char* CatalogueName = "LevelSequenceData";

    // Designer-set.
    bool fetchFromJson = true;
    AssetRef<LevelDataSo> levelsData;
    int usingIndex = 0;
    Ref<IStartup> initializationManager; // the outside services' start-up

    void Start() override;

    void LoadScene();
    void LoadTheLevel();
    void ActivateScene();

    // The whole start: what Start runs. Exposed for tests.
    Task<void> Run();
    const std::shared_ptr<AsyncOperation>& GetSceneLoadingOperation() const { return _sceneLoadingOperation; }

private:
    std::shared_ptr<AsyncOperation> _sceneLoadingOperation;
    Task<void> _run;
};

} // namespace wf
