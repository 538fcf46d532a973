#include "engine/assets/ProjectSettings.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/reflect/JsonText.h"

namespace wf {
namespace {

const std::vector<std::string> DefaultTags = {"Untagged", "MainCamera", "Player", "Finish", "EditorOnly"};

std::vector<std::string>& Tags() {
    static std::vector<std::string> tags = DefaultTags;
    return tags;
}

} // namespace

void ProjectSettings::ResetToDefaults() {
    Layers::ResetNames();
    Tags() = DefaultTags;
}

const std::vector<std::string>& ProjectSettings::GetTags() { return Tags(); }

bool ProjectSettings::IsTag(std::string_view tag) {
    const auto& tags = Tags();
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool ProjectSettings::Load() {
    auto text = Resources::LoadText(LayersPath);
    if (!text) {
        for (const std::string& e : text.Errors()) Log::Error("project settings: ", e);
        return false;
    }
    return LoadFromText(text.Value(), std::string(LayersPath) + ".json");
}

bool ProjectSettings::LoadFromText(std::string_view text, std::string_view fileName) {
    const std::string file(fileName);
    nlohmann::json data;
    std::string error;
    if (!JsonText::Parse(text, data, error)) {
        Log::Error(file, ": ", error, "; built-in layers and tags kept");
        return false;
    }
    if (!data.is_object()) {
        Log::Error(file, ": not a JSON object {\"layers\": [...], \"tags\": [...]}; built-in layers and tags kept");
        return false;
    }
    bool ok = true;
    for (auto it = data.begin(); it != data.end(); ++it)
        if (it.key() != "layers" && it.key() != "tags") {
            Log::Error(file, ": unknown key \"", it.key(), "\" (it has layers and tags)");
            ok = false;
        }

    if (auto layers = data.find("layers"); layers != data.end()) {
        if (!layers->is_array() || layers->size() != LayerCount) {
            Log::Error(file, ": \"layers\" is a list of exactly ", LayerCount, " names; built-in layers kept");
            ok = false;
        } else {
            std::vector<std::string> names(LayerCount);
            for (int i = 0; i < LayerCount; ++i) {
                const auto& n = (*layers)[static_cast<size_t>(i)];
                if (!n.is_string()) {
                    Log::Error(file, ": layers[", i, "] is not text; left unnamed");
                    ok = false;
                    continue;
                }
                const std::string name = n.get<std::string>();
                if (!name.empty() && std::find(names.begin(), names.end(), name) != names.end()) {
                    Log::Error(file, ": layers[", i, "] \"", name, "\" names a layer twice; left unnamed");
                    ok = false;
                    continue;
                }
                names[static_cast<size_t>(i)] = name;
            }
            for (int i = 0; i < LayerCount; ++i) Layers::SetName(i, names[static_cast<size_t>(i)]);
        }
    }

    if (auto tags = data.find("tags"); tags != data.end()) {
        if (!tags->is_array()) {
            Log::Error(file, ": \"tags\" is a list of names; built-in tags kept");
            ok = false;
        } else {
            // "Untagged" is every object's tag until data says otherwise.
            std::vector<std::string> list = {"Untagged"};
            for (size_t i = 0; i < tags->size(); ++i) {
                const auto& t = (*tags)[i];
                if (!t.is_string() || t.get<std::string>().empty()) {
                    Log::Error(file, ": tags[", i, "] is not a name");
                    ok = false;
                    continue;
                }
                const std::string tag = t.get<std::string>();
                if (std::find(list.begin(), list.end(), tag) == list.end()) list.push_back(tag);
            }
            Tags() = std::move(list);
        }
    }
    return ok;
}

} // namespace wf
