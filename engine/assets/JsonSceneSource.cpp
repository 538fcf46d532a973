/*
 * Loads a scene in two steps: Prepare reads the scene file and the prefabs it reaches, and Build
 * makes the objects in a given scene from that result. The result travels between them as an
 * untyped shared pointer that the caller holds until Build. Either step reports failure through
 * error, with a null or false return.
 */
#include "engine/assets/JsonSceneSource.h"

#include <set>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabBuilder.h"
#include "engine/assets/Resources.h"
#include "engine/assets/ResourcePath.h"

namespace wf {
namespace {

struct PreparedScene {
    std::shared_ptr<const Prefab> scene;
    // Held so that the build finds them in the cache, parsed, even if
    // something unloads unused assets meanwhile.
    std::vector<std::shared_ptr<const Prefab>> nested;
};

} // namespace

bool JsonSceneSource::HasScene(const std::string& name) const {
    std::string error;
    // The name is validated before it becomes part of a path, so a refused name is not looked up.
    return ResourcePath::Validate(name, error) && Resources::Exists("Scenes/" + name, {".json"});
}

std::shared_ptr<const void> JsonSceneSource::Prepare(const std::string& name, std::string& error) const {
    auto loaded = Resources::LoadScene(name);
    if (!loaded) {
        error = loaded.ErrorText();
        return nullptr;
    }
    auto prepared = std::make_shared<PreparedScene>();
    prepared->scene = loaded.Value();
    // Nested prefabs, breadth first; a missing one is reported by the build
    // with the object that names it.
    std::set<std::string> seen;
    std::vector<std::string> queue = prepared->scene->NestedPrefabPaths();
    while (!queue.empty()) {
        const std::string path = queue.back();
        queue.pop_back();
        // Each path is followed once, which also ends cycles: if A places B and B places A, the
        // second A is skipped.
        if (!seen.insert(path).second) continue;
        std::string refused;
        // A refused path or a failed load only skips that prefab; Prepare still succeeds.
        if (!ResourcePath::Validate(path, refused)) continue;
        auto nested = Resources::LoadPrefab(path, false);
        if (!nested) continue;
        prepared->nested.push_back(nested.Value());
        for (std::string& more : nested.Value()->NestedPrefabPaths()) queue.push_back(std::move(more));
    }
    return prepared;
}

bool JsonSceneSource::Build(const std::shared_ptr<const void>& prepared, Scene& scene, std::string& error) const {
    // The cast is unchecked, so the pointer must be one that Prepare returned; null, its failure
    // result, is caught below.
    const auto* data = static_cast<const PreparedScene*>(prepared.get());
    if (!data || !data->scene) {
        error = "nothing was prepared";
        return false;
    }
    BuildOptions options;
    options.scene = &scene;
    auto built = PrefabBuilder::Build(*data->scene, options);
    if (!built) {
        error = built.ErrorText();
        return false;
    }
    return true;
}

} // namespace wf
