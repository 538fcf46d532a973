#include "tools/overlay/FieldEditor.h"

#include <algorithm>
#include <map>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/FieldInfo.h"
#include "engine/reflect/ReadContext.h"
#include "engine/reflect/ReferenceWriter.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/reflect/WriteContext.h"

namespace wf {
namespace {

// References shown by where their target sits in its scene; the inspector
// writes nothing back through them, so every object has a path.
class ScenePathWriter final : public ReferenceWriter {
public:
    std::optional<std::string> PathOf(const GameObject& object) override { return FieldEditor::PathOf(object); }
    size_t AddExternal(Object&) override { return 0; }
};

nlohmann::json Written(const Component& component, const FieldInfo& field) {
    ScenePathWriter paths;
    WriteContext ctx(&paths);
    return field.write(static_cast<const void*>(&component), ctx);
}

// Reads `value` into the field and tells whether it was taken; errors are
// collected here, not logged.
bool Takes(Component& component, const FieldInfo& field, const nlohmann::json& value) {
    std::vector<std::string> errors;
    ReadContext ctx(errors);
    return field.read(static_cast<void*>(&component), value, ctx) && errors.empty();
}

bool AllNumbers(const nlohmann::json& value) {
    return std::all_of(value.begin(), value.end(), [](const nlohmann::json& v) { return v.is_number(); });
}

bool IsEventValue(const nlohmann::json& value) {
    return value.is_array() && !value.empty() &&
           std::all_of(value.begin(), value.end(),
                       [](const nlohmann::json& v) { return v.is_object() && v.contains("method"); });
}

// What asking a field (see the header) found, per field for the whole run:
// the answer does not change, and asking writes the field.
struct Probe {
    bool color = false;
    const EnumInfo* enumInfo = nullptr;
};
std::map<const FieldInfo*, Probe>& Probes() {
    static std::map<const FieldInfo*, Probe> probes;
    return probes;
}

// A colour also reads as "#RRGGBBAA"; the field gets its own value back at once.
bool ReadsAsColor(Component& component, const FieldInfo& field, const nlohmann::json& value) {
    const bool color = Takes(component, field, "#00000000");
    Takes(component, field, value);
    return color;
}

// The registered enumeration whose members the field reads. Of those that
// hold the current member's name, the one whose other members the field
// takes and that refuses a name of another enumeration: a layer field may
// hold a name that some enumeration shares, and a text field takes any
// name. The field gets its own value back after each try.
const EnumInfo* EnumOf(Component& component, const FieldInfo& field, const std::string& current) {
    const auto enums = TypeRegistry::Instance().AllEnums();
    for (const EnumInfo* e : enums) {
        int64_t ignored = 0;
        if (!e->FindValue(current, ignored)) continue;
        const auto& members = e->Members();
        const auto own = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first != current; });
        // A name of another enumeration that this one lacks.
        std::string foreign;
        for (const EnumInfo* other : enums)
            for (const auto& [member, number] : other->Members())
                if (foreign.empty() && !e->FindValue(member, ignored)) foreign = member;
        const bool takesOwn = own == members.end() || Takes(component, field, own->first);
        const bool takesForeign = !foreign.empty() && Takes(component, field, foreign);
        Takes(component, field, current);
        if (takesOwn && takesForeign) return nullptr; // text
        if (takesOwn) return e;
    }
    return nullptr;
}

} // namespace

std::string FieldEditor::PathOf(const GameObject& object) {
    std::vector<const std::string*> names;
    for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) names.push_back(&t->GetGameObject().GetName());
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += **it;
    }
    return path;
}

FieldKind FieldEditor::KindOf(Component& component, const FieldInfo& field, const nlohmann::json& value,
                              const EnumInfo*& enumInfo) {
    enumInfo = nullptr;
    if (value.is_boolean()) return FieldKind::Bool;
    if (value.is_number_integer()) return FieldKind::Integer;
    if (value.is_number()) return FieldKind::Number;
    if (value.is_array() && value.size() >= 2 && value.size() <= 4 && AllNumbers(value)) {
        if (value.size() != 4) return FieldKind::Vector; // colours are written with their alpha
        auto [it, fresh] = Probes().try_emplace(&field);
        if (fresh) it->second.color = ReadsAsColor(component, field, value);
        return it->second.color ? FieldKind::Color : FieldKind::Vector;
    }
    if (value.is_string()) {
        auto [it, fresh] = Probes().try_emplace(&field);
        if (fresh) it->second.enumInfo = EnumOf(component, field, value.get<std::string>());
        enumInfo = it->second.enumInfo;
        return enumInfo ? FieldKind::Enum : FieldKind::Text;
    }
    if (IsEventValue(value)) return FieldKind::Event;
    // A reference written by path or as a component of an object.
    if (value.is_object() && value.contains("path")) return FieldKind::Reference;
    return FieldKind::Other;
}

FieldView FieldEditor::DescribeField(Component& component, const FieldInfo& field) {
    FieldView view;
    view.field = &field;
    view.value = Written(component, field);
    view.kind = KindOf(component, field, view.value, view.enumInfo);
    return view;
}

std::vector<ComponentView> FieldEditor::Describe(GameObject& object) {
    std::vector<ComponentView> out;
    for (Component* c : object.GetComponents<Component>()) {
        ComponentView view;
        view.component = c;
        view.type = TypeRegistry::Instance().TypeOf(*c);
        if (view.type)
            for (const FieldInfo* f : view.type->AllFields()) view.fields.push_back(DescribeField(*c, *f));
        out.push_back(std::move(view));
    }
    return out;
}

std::string FieldEditor::Apply(Component& component, const FieldInfo& field, const nlohmann::json& value) {
    std::vector<std::string> errors;
    ReadContext ctx(errors);
    const TypeInfo* type = TypeRegistry::Instance().TypeOf(component);
    ctx.SetLocation([&] {
        return PathOf(component.GetGameObject()) + ": component " + (type ? type->GetName() : std::string("?"));
    });
    FieldScope scope(ctx, field.name);
    const bool ok = field.read(static_cast<void*>(&component), value, ctx);
    if (ok && errors.empty()) return {};
    if (errors.empty()) ctx.Error("the value was refused");
    return errors.front();
}

PhysicsOwnedPose FieldEditor::PoseOwnedByPhysics(const GameObject& object) {
    PhysicsOwnedPose owned;
    const Rigidbody* body = object.GetComponent<Rigidbody>();
    if (!body || body->isKinematic || !body->IsActiveAndEnabled()) return owned;
    // Frozen on every axis, the step leaves that part of the pose alone.
    owned.position = (body->constraints & RigidbodyConstraints::FreezePosition) != RigidbodyConstraints::FreezePosition;
    owned.rotation = (body->constraints & RigidbodyConstraints::FreezeRotation) != RigidbodyConstraints::FreezeRotation;
    if (!owned.Any()) return owned;
    const char* what = owned.position && owned.rotation ? "position and rotation" : owned.position ? "position" : "rotation";
    owned.note = std::string(what) + " driven by physics (a dynamic Rigidbody): the next physics step overwrites a typed value";
    return owned;
}

std::vector<EventWire> FieldEditor::Wiring(const FieldView& view) {
    std::vector<EventWire> out;
    if (view.kind != FieldKind::Event) return out;
    for (const nlohmann::json& call : view.value) {
        EventWire wire;
        if (auto t = call.find("target"); t != call.end())
            wire.target = t->is_string() ? t->get<std::string>() : t->is_null() ? "(gone)" : t->dump();
        if (auto c = call.find("component"); c != call.end() && c->is_string()) wire.component = c->get<std::string>();
        if (auto m = call.find("method"); m != call.end() && m->is_string()) wire.method = m->get<std::string>();
        if (auto a = call.find("arg"); a != call.end()) wire.argument = a->dump();
        out.push_back(std::move(wire));
    }
    return out;
}

} // namespace wf
