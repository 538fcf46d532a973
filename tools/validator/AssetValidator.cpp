/*
 * Walks an asset folder, decides what each JSON file is, and puts it through the matching loader
 * and checks. ValidateTree lists and sorts the files, notes the level names, and then handles the
 * files one by one: Classify picks the kind, and Build or a loader finds the faults. Catalogues
 * are set aside and compared with the level names after the last file. Nothing is returned but the
 * counts; problems go to Log, so the caller must be listening there before it starts.
 */
#include "tools/validator/AssetValidator.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabBuilder.h"
#include "engine/assets/ResourcePath.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/JsonText.h"
#include "game/levels/LevelCheck.h"
#include "game/levels/LevelData.h"
#include "game/levels/LoadingManager.h"

namespace wf {
namespace fs = std::filesystem;
namespace {

enum class Kind { Prefab, Level, Scene, DataAsset, Catalogue, Other };

constexpr std::string_view LevelsFolder = "NewLevels/";

// The order of the tests decides. Folders come first, so a settings file with a "name" is not
// taken for a prefab, and a catalogue is recognised before its shape is looked at, which leaves a
// malformed one for CheckCatalogue to report.
Kind Classify(const std::string& relative, const nlohmann::json& data) {
    if (relative.rfind("ProjectSettings/", 0) == 0) return Kind::Other;
    if (relative.rfind("Scenes/", 0) == 0) return Kind::Scene;
    // Whatever its shape: the game plays every file here as a level.
    if (relative.rfind(LevelsFolder, 0) == 0) return Kind::Level;
    if (relative.rfind(LoadingManager::CatalogueName, 0) == 0) return Kind::Catalogue;
    if (!data.is_object()) return Kind::Other;
    // A text "type" outranks the prefab keys: an object with both "type" and "name" is a data
    // asset. If "type" is not text, the keys below decide.
    if (data.contains("type") && data["type"].is_string()) return Kind::DataAsset;
    for (const char* key : {"name", "components", "children", "prefab", "transform"})
        if (data.contains(key)) return Kind::Prefab;
    return Kind::Other;
}

// A text member of a JSON object, or empty (json::value throws on a wrong kind).
std::string TextOf(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return {};
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The object at a path of child names below `root` in prefab JSON, or null.
const nlohmann::json* FindByPath(const nlohmann::json& root, const std::string& path) {
    // The root's own name is not part of the path. "Rig/Camera" first looks for "Rig" among the
    // root's children, then for "Camera" among the children of "Rig"; any step without a match
    // gives null.
    const nlohmann::json* node = &root;
    size_t start = 0;
    while (start <= path.size()) {
        // After the last slash find returns npos, and min turns that into the end of the text.
        // start then becomes size + 1, which ends the loop.
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        const nlohmann::json* next = nullptr;
        if (node->contains("children") && (*node)["children"].is_array())
            for (const nlohmann::json& child : (*node)["children"])
                if (TextOf(child, "name") == name) next = &child;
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
        // Only the first LevelComponent counts; each path after this line leaves the function.
        if (TextOf(c, "type") != "LevelComponent") continue;
        if (!c.contains("fields") || !c["fields"].is_object()) return;
        const std::string field = TextOf(c["fields"], "levelCameraTransforms");
        if (field.empty()) return;
        const nlohmann::json* camera = FindByPath(level, field);
        // A path that leads nowhere gives no warning here. A camera with no "tag" at all does,
        // because TextOf returns an empty text for it.
        if (camera && TextOf(*camera, "tag") != "MainCamera")
            Log::Warning(relative, ": ", TextOf(level, "name"), "/", field,
                         ": the level camera is not tagged \"MainCamera\"; its level gets no screen-edge walls and no "
                         "camera shake");
        return;
    }
}

// Builds a prefab or scene for checking only. For a level it also hooks in LevelCheck, which is
// given the first root and the file name and adds its findings to the build's errors.
void Build(const Prefab& prefab, bool level = false) {
    BuildOptions options;
    options.validateOnly = true;
    if (level)
        options.check = [&prefab](const std::vector<GameObject*>& roots, std::vector<std::string>& errors) {
            LevelCheck::Check(*roots.front(), prefab.GetFileName(), errors);
        };
    PrefabBuilder::Build(prefab, options); // logs what it finds
}

// The catalogue against the levels: every entry has a level, and every
// level is listed or is a sandbox.
void CheckCatalogue(const std::string& relative, const std::string& text, const std::vector<std::string>& levels) {
    // If the catalogue cannot be read, its own errors are logged and the comparison is skipped,
    // since every level would otherwise be reported as unlisted.
    auto catalogue = LevelData::Read(text, relative);
    if (!catalogue) {
        for (const std::string& e : catalogue.Errors()) Log::Error(e);
        return;
    }
    const std::vector<std::string>& names = catalogue.Value().levelSequenceData;
    // This direction asks Resources, which searches the asset roots, so an entry may name a level
    // from outside the checked folder. The loop after it covers only the levels found in that
    // folder.
    for (size_t i = 0; i < names.size(); ++i)
        if (!Resources::Exists(std::string(LevelsFolder) + names[i], {".json"}))
            Log::Error(relative, ": field \"levelSequenceData[", i, "]\": no level \"", names[i], "\" (no ",
                       LevelsFolder, names[i], ".json)");
    for (const std::string& level : levels)
        if (!LevelCheck::IsSandbox(level) && std::find(names.begin(), names.end(), level) == names.end())
            Log::Error(LevelsFolder, level, ".json: the catalogue ", relative,
                       " does not list this level; list it, or put \"Sandbox\" in its name if it is a sandbox");
}

} // namespace

AssetValidator::Counts AssetValidator::ValidateTree(const fs::path& root) {
    Counts counts;
    std::vector<fs::path> files;
    std::error_code ec;
    // Stepped by hand because the iterator's ++ throws on failure, while increment reports through
    // ec and ends the loop.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    if (ec) Log::Error(root.string(), ": cannot be listed: ", ec.message());
    // Sorted, so that reports compare from run to run.
    std::sort(files.begin(), files.end());

    std::vector<std::string> levels;
    for (const fs::path& file : files) {
        // The 5 below is the length of ".json". "NewLevels/A1.json" has 17 characters; without the
        // 10 of the folder and those 5, "A1" is left. Only the file name is used, so a level that
        // fails to parse still counts as present.
        const std::string relative = fs::relative(file, root).generic_string();
        if (relative.rfind(LevelsFolder, 0) == 0)
            levels.push_back(relative.substr(LevelsFolder.size(), relative.size() - LevelsFolder.size() - 5));
    }
    std::vector<std::pair<std::string, std::string>> catalogues;

    for (const fs::path& file : files) {
        const std::string relative = fs::relative(file, root).generic_string();
        const std::string resourcePath = relative.substr(0, relative.size() - 5);
        std::string text, error;
        // Each file adds to exactly one counter, whichever way it leaves the loop, so Files()
        // equals the number of files found. One that cannot be read or parsed counts as other,
        // whatever its folder.
        if (!Resources::ReadFile(file, text, error)) {
            Log::Error(relative, ": ", error);
            ++counts.other;
            continue;
        }
        nlohmann::json data;
        if (!JsonText::Parse(text, data, error)) {
            Log::Error(relative, ": ", error);
            ++counts.other;
            continue;
        }
        const Kind kind = Classify(relative, data);
        // Files of kind Other are exempt from the path rules.
        if (kind != Kind::Other && !ResourcePath::Validate(resourcePath, error)) {
            Log::Error(relative, ": the game cannot load this file: ", error);
            ++counts.other;
            continue;
        }
        switch (kind) {
        case Kind::Scene: {
            ++counts.scenes;
            // LoadScene is given the name without its folder: "Scenes/Main" becomes "Main".
            auto scene = Resources::LoadScene(resourcePath.substr(std::string("Scenes/").size()));
            if (scene) Build(*scene.Value());
            break;
        }
        case Kind::Prefab: {
            ++counts.prefabs;
            auto prefab = Resources::LoadPrefab(resourcePath);
            if (prefab) Build(*prefab.Value());
            break;
        }
        case Kind::Level: {
            ++counts.prefabs;
            auto prefab = Resources::LoadPrefab(resourcePath);
            if (prefab) Build(*prefab.Value(), true);
            // Works on the parsed JSON, not on the loaded prefab, so it runs even when the load
            // failed.
            CheckLevelCamera(relative, data);
            break;
        }
        case Kind::Catalogue:
            ++counts.other;
            // The text is kept because the catalogue check parses it again through LevelData,
            // after the loop.
            catalogues.emplace_back(relative, std::move(text));
            break;
        case Kind::DataAsset:
            ++counts.dataAssets;
            // The result is not needed: loading is the check, and the loader logs what it finds.
            Resources::LoadDataAsset(resourcePath);
            break;
        case Kind::Other: ++counts.other; break;
        }
    }
    for (const auto& [relative, text] : catalogues) CheckCatalogue(relative, text, levels);
    return counts;
}

} // namespace wf
