#include "tools/validator/AssetValidator.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabBuilder.h"
#include "engine/assets/ResourcePath.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace wf {
namespace fs = std::filesystem;
namespace {

enum class Kind { Prefab, Scene, DataAsset, Other };

Kind Classify(const std::string& relative, const nlohmann::json& data) {
    if (relative.rfind("ProjectSettings/", 0) == 0) return Kind::Other;
    if (relative.rfind("Scenes/", 0) == 0) return Kind::Scene;
    if (!data.is_object()) return Kind::Other;
    if (data.contains("type") && data["type"].is_string()) return Kind::DataAsset;
    for (const char* key : {"name", "components", "children", "prefab", "transform"})
        if (data.contains(key)) return Kind::Prefab;
    return Kind::Other;
}

// The object at a path of child names below `root` in prefab JSON, or null.
const nlohmann::json* FindByPath(const nlohmann::json& root, const std::string& path) {
    const nlohmann::json* node = &root;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        const nlohmann::json* next = nullptr;
        if (node->contains("children") && (*node)["children"].is_array())
            for (const nlohmann::json& child : (*node)["children"])
                if (child.is_object() && child.value("name", std::string()) == name) next = &child;
        if (!next) return nullptr;
        node = next;
        start = end + 1;
    }
    return node;
}

// A level whose camera is not the main camera plays, but the walls at the
// edges of the view and the death shake find no camera: say so.
void CheckLevelCamera(const std::string& relative, const nlohmann::json& level) {
    if (!level.contains("components") || !level["components"].is_array()) return;
    for (const nlohmann::json& c : level["components"]) {
        if (!c.is_object() || c.value("type", std::string()) != "LevelComponent") continue;
        if (!c.contains("fields") || !c["fields"].is_object()) return;
        const nlohmann::json& field = c["fields"].value("levelCameraTransforms", nlohmann::json());
        if (!field.is_string()) return;
        const nlohmann::json* camera = FindByPath(level, field.get<std::string>());
        if (camera && camera->value("tag", std::string()) != "MainCamera")
            Log::Warning(relative, ": ", level.value("name", std::string()), "/", field.get<std::string>(),
                         ": the level camera is not tagged \"MainCamera\"; its level gets no screen-edge walls and no "
                         "camera shake");
        return;
    }
}

void Build(const Prefab& prefab) {
    BuildOptions options;
    options.validateOnly = true;
    PrefabBuilder::Build(prefab, options); // logs what it finds
}

} // namespace

AssetValidator::Counts AssetValidator::ValidateTree(const fs::path& root) {
    Counts counts;
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    if (ec) Log::Error(root.string(), ": cannot be listed: ", ec.message());
    // Sorted, so that reports compare from run to run.
    std::sort(files.begin(), files.end());

    for (const fs::path& file : files) {
        const std::string relative = fs::relative(file, root).generic_string();
        const std::string resourcePath = relative.substr(0, relative.size() - 5);
        std::string text, error;
        if (!Resources::ReadFile(file, text, error)) {
            Log::Error(relative, ": ", error);
            ++counts.other;
            continue;
        }
        nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
        if (data.is_discarded()) {
            // The prefab reader's message has the line and column.
            auto parsed = Prefab::Parse(resourcePath, relative, text, false);
            Log::Error(parsed ? relative + ": not valid JSON" : parsed.Errors().front());
            ++counts.other;
            continue;
        }
        const Kind kind = Classify(relative, data);
        if (kind != Kind::Other && !ResourcePath::Validate(resourcePath, error)) {
            Log::Error(relative, ": the game cannot load this file: ", error);
            ++counts.other;
            continue;
        }
        switch (kind) {
        case Kind::Scene: {
            ++counts.scenes;
            auto scene = Resources::LoadScene(resourcePath.substr(std::string("Scenes/").size()));
            if (scene) Build(*scene.Value());
            break;
        }
        case Kind::Prefab: {
            ++counts.prefabs;
            auto prefab = Resources::LoadPrefab(resourcePath);
            if (prefab) Build(*prefab.Value());
            if (relative.rfind("NewLevels/", 0) == 0) CheckLevelCamera(relative, data);
            break;
        }
        case Kind::DataAsset:
            ++counts.dataAssets;
            Resources::LoadDataAsset(resourcePath);
            break;
        case Kind::Other: ++counts.other; break;
        }
    }
    return counts;
}

} // namespace wf
