/*
 * Turns level file text into a Prefab after checking its outermost shape, and lists the prefabs
 * that its data instances. Keys inside the objects are not checked here; PrefabBuilder reports
 * those when it builds.
 */
#include "engine/assets/Prefab.h"

#include "engine/reflect/JsonText.h"

namespace wf {
namespace {

// Walks depth first and enters the children of an instance too, since they can hold further
// instances. A prefab used twice is listed twice, and a "prefab" that is not text is passed over.
void CollectNested(const nlohmann::json& object, std::vector<std::string>& out) {
    if (!object.is_object()) return;
    if (auto p = object.find("prefab"); p != object.end() && p->is_string()) out.push_back(p->get<std::string>());
    if (auto c = object.find("children"); c != object.end() && c->is_array())
        for (const auto& child : *c) CollectNested(child, out);
}

} // namespace

LoadResult<std::shared_ptr<Prefab>> Prefab::Parse(std::string resourcePath, std::string fileName, std::string_view text,
                                                  bool scene) {
    using Result = LoadResult<std::shared_ptr<Prefab>>;
    nlohmann::json data;
    std::string error;
    if (!JsonText::Parse(text, data, error)) return Result::Failure(fileName + ": " + error);
    if (scene) {
        if (!data.is_object() || !data.contains("objects") || !data["objects"].is_array())
            return Result::Failure(fileName + ": a scene file is {\"objects\": [...]}");
        // The check above lets further keys through, so {"objects": [], "name": "A"} is turned
        // down here, on "name".
        for (auto it = data.begin(); it != data.end(); ++it)
            if (it.key() != "objects") return Result::Failure(fileName + ": a scene file has no \"" + it.key() + "\"");
    } else if (!data.is_object()) {
        return Result::Failure(fileName + ": a prefab file is one object {\"name\": ..., \"components\": [...]}");
    }
    return Result::Success(std::make_shared<Prefab>(std::move(resourcePath), std::move(fileName), std::move(data), scene));
}

std::vector<std::string> Prefab::NestedPrefabPaths() const {
    std::vector<std::string> out;
    if (_scene) {
        for (const auto& root : GetObjects()) CollectNested(root, out);
    } else {
        CollectNested(_data, out);
    }
    return out;
}

} // namespace wf
