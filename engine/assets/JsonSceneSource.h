#pragma once
// Scenes from level data: "Scenes/<Name>" under the asset roots, in the
// prefab format's scene form ({"objects": [...]}). Prepare (worker thread)
// reads and parses the file and the prefabs it instances; Build (game thread)
// makes the objects, all or none.
//   engine.GetScenes().SetSource(&sceneSource);  // the source outlives the engine's use of it
#include <memory>
#include <string>

#include "engine/core/SceneManager.h"

namespace wf {

class JsonSceneSource final : public SceneSource {
public:
    bool HasScene(const std::string& name) const override;
    std::shared_ptr<const void> Prepare(const std::string& name, std::string& error) const override;
    bool Build(const std::shared_ptr<const void>& prepared, Scene& scene, std::string& error) const override;
};

} // namespace wf
