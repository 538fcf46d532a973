#pragma once
// The project's layer names and tags, from ProjectSettings/layers.json under
// the asset roots:
//   {"layers": ["Default", "TransparentFX", "Ignore Raycast", "", ...32 names],
//    "tags": ["Untagged", "MainCamera", ...]}
// "" leaves a layer unnamed. The app calls Load() at start, before any level
// data is read; until then (and for whatever a broken file leaves out) the
// built-in layers and tags hold.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LoadResult.h"

namespace wf {

class ProjectSettings {
public:
    static constexpr const char* LayersPath = "ProjectSettings/layers";

    // Reads the file through Resources into wf::Layers and the tag list. A
    // file missing or not a JSON object fails and leaves the built-in names;
    // bad entries are skipped (the result is partial and lists them) and the
    // good ones still taken. Each fault is logged with the file and entry.
    static LoadResult<Applied> Load();
    // The same from text, for tests and the validator; fileName is for messages.
    static LoadResult<Applied> LoadFromText(std::string_view text, std::string_view fileName);
    // Back to the built-in layers (Default, TransparentFX, Ignore Raycast,
    // Water, UI) and tags (Untagged, MainCamera, Player, Finish, EditorOnly).
    static void ResetToDefaults();

    static const std::vector<std::string>& GetTags();
    static bool IsTag(std::string_view tag);
};

} // namespace wf
