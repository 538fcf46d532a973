/*
 * Turns a pointer to a live object into its data form. A reachable object or transform becomes a
 * path, a component adds its type name and, if needed, an index, and whatever has no path goes to
 * the writer as an external entry.
 */
#include "engine/reflect/WriteContext.h"

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/ReferenceWriter.h"
#include "engine/reflect/TypeRegistry.h"

namespace wf {

nlohmann::json WriteContext::WriteReference(Object* target) {
    if (!target || !_writer) return nullptr;
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        if (auto path = _writer->PathOf(*go)) return *path;
        return {{"external", _writer->AddExternal(*go)}};
    }
    if (auto* t = dynamic_cast<Transform*>(target)) {
        if (auto path = _writer->PathOf(t->GetGameObject())) return *path;
        return {{"external", _writer->AddExternal(*t)}};
    }
    if (auto* c = dynamic_cast<Component*>(target)) {
        const TypeInfo* type = TypeRegistry::Instance().TypeOf(*c);
        auto path = _writer->PathOf(c->GetGameObject());
        // A component of an unregistered type cannot be named in data; keep
        // pointing at the very same one.
        if (!path || !type) return {{"external", _writer->AddExternal(*c)}};
        // The type alone can be ambiguous, so matches before this one are counted, derived types
        // included. The third match on an object gets index 2; the first gets no index at all.
        nlohmann::json out = {{"path", *path}, {"component", type->GetName()}};
        int index = 0;
        for (const auto& other : c->GetGameObject().GetAllComponents()) {
            if (other.get() == c) break;
            if (type->IsInstance(*other)) ++index;
        }
        if (index > 0) out["index"] = index;
        return out;
    }
    return {{"external", _writer->AddExternal(*target)}};
}

} // namespace wf
