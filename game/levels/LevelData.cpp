/*
 * Turns a catalogue file's text into the ordered list of level names, and registers the catalogue
 * types' fields for reflection. Read returns at the first fault in the file's overall shape, but
 * checks each entry once it has a list. The caller gets a complete list or errors, not a partial
 * list.
 */
#include "game/levels/LevelData.h"

#include <nlohmann/json.hpp>

#include "engine/assets/ResourcePath.h"
#include "engine/reflect/JsonText.h"
#include "engine/reflect/Reflect.h"

namespace wf {

LoadResult<LevelData> LevelData::Read(std::string_view text, const std::string& fileName) {
    using Result = LoadResult<LevelData>;
    nlohmann::json json;
    std::string error;
    if (!JsonText::Parse(text, json, error)) return Result::Failure(fileName + ": " + error);
    // The order of these tests matters: indexing by key throws on an array or number, and on this
    // non-const value it would insert a missing key as null.
    if (!json.is_object() || !json.contains("levelSequenceData") || !json["levelSequenceData"].is_array())
        return Result::Failure(fileName + ": field \"levelSequenceData\" must be a list of level names");
    const auto& names = json["levelSequenceData"];
    // An empty catalogue would leave nothing to play.
    if (names.empty()) return Result::Failure(fileName + ": field \"levelSequenceData\" lists no levels");
    LevelData out;
    std::vector<std::string> errors;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string field = fileName + ": field \"levelSequenceData[" + std::to_string(i) + "]\": ";
        if (!names[i].is_string()) {
            errors.push_back(field + "is not a level name");
            continue;
        }
        const std::string& name = names[i].get_ref<const std::string&>();
        // A name leads to a file under NewLevels/, never out of it.
        if (!ResourcePath::Validate("NewLevels/" + name, error)) {
            errors.push_back(field + ResourcePath::Quote(name) + " is not a level name under NewLevels/");
            continue;
        }
        out.levelSequenceData.push_back(name);
    }
    // One bad entry rejects the whole list, since dropping it would shift later levels away from
    // their stored indices: ["A", 7, "B"] fails on entry 1 rather than moving B there.
    if (!errors.empty()) return Result::Failure(std::move(errors));
    return Result::Success(std::move(out));
}

} // namespace wf

WF_RECORD(wf::LevelData) { t.Field("levelSequenceData", &wf::LevelData::levelSequenceData); }
WF_DATA_ASSET(wf::LevelDataSo) { t.Field("data", &wf::LevelDataSo::data); }
