#pragma once
// Checks every prefab, scene and data asset under one asset root by loading
// it as the game would (prefabs and scenes are built, checked and freed
// again, so no game code runs). What is what:
//   Scenes/**.json                         a scene
//   {"type": ..., "fields": ...} objects   a data asset
//   objects with name, components, children, prefab or transform   a prefab
//   ProjectSettings/** and any other JSON  settings and text: only parsed
// Errors are what the loaders log; the caller collects them from the log.
#include <filesystem>
#include <string>

namespace wf {

class AssetValidator {
public:
    struct Counts {
        int prefabs = 0;
        int scenes = 0;
        int dataAssets = 0;
        int other = 0;
        int Files() const { return prefabs + scenes + dataAssets + other; }
    };

    // Resources must already search `root` first. Needs a current Engine.
    static Counts ValidateTree(const std::filesystem::path& root);
};

} // namespace wf
