/*
 * Walks a live object tree depth first into JSON and wraps the result in an in-memory Prefab.
 * WriteObject writes one object and calls itself for the children, while a single TreeWriter,
 * carried by the WriteContext, answers for references met on the way. The externals it gathers are
 * numbered by position, so they are taken after the whole tree is written and go into the same
 * prefab as the JSON.
 */
#include "engine/assets/PrefabWriter.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/ReferenceWriter.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/reflect/WriteContext.h"

namespace wf {
namespace {

using nlohmann::json;

class TreeWriter final : public ReferenceWriter {
public:
    explicit TreeWriter(const GameObject& root) : _root(root) {}

    // Climbs from the object to the root noting sibling indices, then joins them in reverse: child
    // 1 of the root's child 0 collects {1, 0} and gives "#0/#1". The root itself is ".".
    std::optional<std::string> PathOf(const GameObject& object) override {
        std::vector<size_t> indices;
        for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
            if (&t->GetGameObject() == &_root) {
                if (indices.empty()) return std::string(".");
                std::string path;
                for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
                    if (!path.empty()) path += '/';
                    path += '#' + std::to_string(*it);
                }
                return path;
            }
            indices.push_back(t->GetSiblingIndex());
        }
        // The climb ran past the topmost parent without meeting the root, so the object is outside
        // the tree.
        return std::nullopt;
    }

    // An object referenced several times keeps one entry, and the index returned stays valid
    // because entries are only appended.
    size_t AddExternal(Object& object) override {
        for (size_t i = 0; i < _externals.size(); ++i)
            if (_externals[i].Refers(&object)) return i;
        _externals.emplace_back(&object);
        return _externals.size() - 1;
    }

    std::vector<Ref<Object>> TakeExternals() { return std::move(_externals); }

private:
    const GameObject& _root;
    std::vector<Ref<Object>> _externals;
};

json WriteObject(const GameObject& go, WriteContext& ctx, std::vector<std::string>& warnings) {
    const Transform& t = go.GetTransform();
    json out = {{"name", go.GetName()},
                {"active", go.IsActiveSelf()},
                {"layer", detail::WriteLayer(go.GetLayer())},
                {"tag", go.GetTag()},
                {"transform",
                 {{"position", FieldTraits<Vec3>::Write(t.GetLocalPosition(), ctx)},
                  {"rotation", FieldTraits<Quat>::Write(t.GetLocalRotation(), ctx)},
                  {"scale", FieldTraits<Vec3>::Write(t.GetLocalScale(), ctx)}}}};
    json components = json::array();
    for (const auto& c : go.GetAllComponents()) {
        // Left out without a warning, as the component is about to go from the original too.
        if (c->IsDestroyPending()) continue;
        const TypeInfo* type = TypeRegistry::Instance().TypeOf(*c);
        if (!type || type->IsAbstract()) {
            warnings.push_back(go.GetName() + ": component " + TypeRegistry::Instance().NameOf(typeid(static_cast<const Component&>(*c))) +
                               " is not registered, so the copy has none");
            continue;
        }
        components.push_back(
            {{"type", type->GetName()}, {"enabled", c->IsEnabled()}, {"fields", type->WriteFields(c.get(), ctx)}});
    }
    if (!components.empty()) out["components"] = std::move(components);
    json children = json::array();
    // No child is skipped, even an inactive one: PathOf counts siblings, so a gap here would shift
    // the paths to later children.
    for (const Transform* child : t.GetChildren()) children.push_back(WriteObject(child->GetGameObject(), ctx, warnings));
    if (!children.empty()) out["children"] = std::move(children);
    return out;
}

} // namespace

std::shared_ptr<Prefab> PrefabWriter::Write(const GameObject& root, std::vector<std::string>& warnings) {
    TreeWriter writer(root);
    WriteContext ctx(&writer);
    json data = WriteObject(root, ctx, warnings);
    auto prefab = std::make_shared<Prefab>("", "copy of " + root.GetName(), std::move(data), false);
    prefab->SetExternals(writer.TakeExternals());
    return prefab;
}

} // namespace wf
