/*
 * Reads layer names into Layers and tags into a list kept here. Load fetches the text and hands it
 * to LoadFromText, which first checks the overall shape and then treats layers and tags
 * separately, so a fault in one does not stop the other. Each list is built aside and put in place
 * once it has been gone through, replacing the previous names rather than merging with them.
 */
#include "engine/assets/ProjectSettings.h"

#include <algorithm>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/reflect/JsonText.h"

namespace wf {
namespace {

const std::vector<std::string> DefaultTags = {"Untagged", "MainCamera", "Player", "Finish", "EditorOnly"};

// Starts as a copy of DefaultTags on the first call; after that a reset or a load replaces it
// whole.
std::vector<std::string>& Tags() {
    static std::vector<std::string> tags = DefaultTags;
    return tags;
}

} // namespace

void ProjectSettings::ResetToDefaults() {
    Layers::ResetNames();
    Tags() = DefaultTags;
}

// The reference is to the live list, so its contents change with the next load or reset.
const std::vector<std::string>& ProjectSettings::GetTags() { return Tags(); }

bool ProjectSettings::IsTag(std::string_view tag) {
    const auto& tags = Tags();
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

LoadResult<Applied> ProjectSettings::Load() {
    auto text = Resources::LoadText(LayersPath);
    // LoadText does not log a missing file, so the errors are logged here.
    if (!text) {
        for (const std::string& e : text.Errors()) Log::Error("project settings: ", e);
        return LoadResult<Applied>::Failure(text.Errors());
    }
    return LoadFromText(text.Value(), std::string(LayersPath) + ".json");
}

LoadResult<Applied> ProjectSettings::LoadFromText(std::string_view text, std::string_view fileName) {
    const std::string file(fileName);
    std::vector<std::string> skipped;
    // Each fault is logged as found and listed in the result.
    auto fault = [&](auto&&... parts) {
        std::ostringstream line;
        (line << ... << parts);
        skipped.push_back(line.str());
        Log::Error(skipped.back());
    };
    nlohmann::json data;
    std::string error;
    if (!JsonText::Parse(text, data, error)) {
        fault(file, ": ", error, "; built-in layers and tags kept");
        return LoadResult<Applied>::Failure(skipped);
    }
    if (!data.is_object()) {
        fault(file, ": not a JSON object {\"layers\": [...], \"tags\": [...]}; built-in layers and tags kept");
        return LoadResult<Applied>::Failure(skipped);
    }
    // An unknown key, such as a misspelt "layer", is reported but does not stop the rest from
    // loading.
    for (auto it = data.begin(); it != data.end(); ++it)
        if (it.key() != "layers" && it.key() != "tags") {
            fault(file, ": unknown key \"", it.key(), "\" (it has layers and tags)");
        }

    if (auto layers = data.find("layers"); layers != data.end()) {
        // A name's position is its layer number, so a list of another length is refused whole
        // rather than matched up by guesswork.
        if (!layers->is_array() || layers->size() != LayerCount) {
            fault(file, ": \"layers\" is a list of exactly ", LayerCount, " names; built-in layers kept");
        } else {
            // Slots start empty, so a bad entry leaves its own layer unnamed and the others keep
            // their numbers.
            std::vector<std::string> names(LayerCount);
            for (int i = 0; i < LayerCount; ++i) {
                const auto& n = (*layers)[static_cast<size_t>(i)];
                if (!n.is_string()) {
                    fault(file, ": layers[", i, "] is not text; left unnamed");
                    continue;
                }
                const std::string name = n.get<std::string>();
                // Empty names may repeat. For others the first wins: "Water" at 4 and again at 9
                // names layer 4 and leaves 9 unnamed.
                if (!name.empty() && std::find(names.begin(), names.end(), name) != names.end()) {
                    fault(file, ": layers[", i, "] \"", name, "\" names a layer twice; left unnamed");
                    continue;
                }
                names[static_cast<size_t>(i)] = name;
            }
            // Empty slots are set as well, so a built-in name does not survive where the file has
            // "".
            for (int i = 0; i < LayerCount; ++i) Layers::SetName(i, names[static_cast<size_t>(i)]);
        }
    }

    if (auto tags = data.find("tags"); tags != data.end()) {
        if (!tags->is_array()) {
            fault(file, ": \"tags\" is a list of names; built-in tags kept");
        } else {
            // "Untagged" is every object's tag until data says otherwise.
            std::vector<std::string> list = {"Untagged"};
            for (size_t i = 0; i < tags->size(); ++i) {
                const auto& t = (*tags)[i];
                if (!t.is_string() || t.get<std::string>().empty()) {
                    fault(file, ": tags[", i, "] is not a name");
                    continue;
                }
                const std::string tag = t.get<std::string>();
                // Repeats are dropped without a fault, which also lets the file list "Untagged"
                // itself: ["Player", "Untagged", "Player"] gives Untagged, Player.
                if (std::find(list.begin(), list.end(), tag) == list.end()) list.push_back(tag);
            }
            Tags() = std::move(list);
        }
    }
    // Reached without faults too; the list of skipped entries is then empty.
    return LoadResult<Applied>::Partial({}, std::move(skipped));
}

} // namespace wf
