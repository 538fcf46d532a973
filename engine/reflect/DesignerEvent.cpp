/*
 * Turns lists of calls, from level data or from code, into bound calls, runs them and writes them
 * back. Read and the two AddCall overloads look up the type and its operation once and store the
 * pointers, so Invoke does no lookup by name. They also settle the argument's kind up front,
 * because Invoke hands the stored argument over unchecked. Read builds a new list and installs it
 * only when every entry is good; Add appends one call or leaves the list alone. Write produces the
 * form Read takes and drops calls whose target no longer exists.
 */
#include "engine/reflect/DesignerEvent.h"

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/ReadContext.h"
#include "engine/reflect/ReferenceWriter.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/reflect/WriteContext.h"

namespace wf {
namespace {

// Checks that an argument fits an operation; fills `error` when it does not.
bool ArgumentFits(const MethodInfo& m, const MethodArgument& a, std::string& error) {
    bool fits = false;
    switch (m.argument) {
    case ArgumentKind::None: fits = std::holds_alternative<std::monostate>(a); break;
    case ArgumentKind::Bool: fits = std::holds_alternative<bool>(a); break;
    case ArgumentKind::Int: fits = std::holds_alternative<int>(a); break;
    // A whole number fits as well, so code can pass 2 where the operation takes a float; Add turns
    // it into 2.0f before storing it.
    case ArgumentKind::Float: fits = std::holds_alternative<float>(a) || std::holds_alternative<int>(a); break;
    case ArgumentKind::String: fits = std::holds_alternative<std::string>(a); break;
    case ArgumentKind::Reference: fits = std::holds_alternative<Ref<Object>>(a); break;
    }
    if (!fits)
        error = m.name + (m.argument == ArgumentKind::None
                              ? std::string(" takes no argument")
                              : std::string(" takes one argument (") + ArgumentKindName(m.argument) + ")");
    return fits;
}

// Reads the "arg" value into the variant member that the operation expects. The scope makes errors
// name "arg" inside the current call, and a false return leaves `out` as it was.
bool ReadArgument(const nlohmann::json& j, const MethodInfo& m, MethodArgument& out, ReadContext& ctx) {
    FieldScope scope(ctx, "arg");
    switch (m.argument) {
    // Read refuses an "arg" for such an operation before it gets here, so there is nothing to take
    // in.
    case ArgumentKind::None: return true;
    case ArgumentKind::Bool: {
        bool v = false;
        if (!detail::ReadBool(j, v, ctx)) return false;
        out = v;
        return true;
    }
    case ArgumentKind::Int: {
        int64_t v = 0;
        // The bounds make the cast below exact: 3000000000 is refused with a message instead of
        // wrapping to a negative int.
        if (!detail::ReadInt(j, v, INT32_MIN, INT32_MAX, ctx)) return false;
        out = static_cast<int>(v);
        return true;
    }
    case ArgumentKind::Float: {
        double v = 0;
        if (!detail::ReadNumber(j, v, ctx)) return false;
        out = static_cast<float>(v);
        return true;
    }
    case ArgumentKind::String: {
        std::string v;
        if (!detail::ReadString(j, v, ctx)) return false;
        out = std::move(v);
        return true;
    }
    case ArgumentKind::Reference: {
        // An explicit null passes an empty reference to the operation. That differs from leaving
        // "arg" out, which Read refuses.
        if (j.is_null()) {
            out = Ref<Object>();
            return true;
        }
        ReferenceTarget target;
        if (!ctx.ResolveReference(j, target)) return false;
        std::string error;
        // The operation's own picker chooses the object of the class it wants from the resolved
        // target. An operation without a picker counts as a mismatch, and the picker's message is
        // preferred to the general one when it gives one.
        Object* picked = m.pickArgument ? m.pickArgument(target, error) : nullptr;
        if (!picked) {
            ctx.Error(error.empty() ? "the argument does not fit " + m.argumentTypeName : error);
            return false;
        }
        out = Ref<Object>(picked);
        return true;
    }
    }
    // Reached only if the kind is none of the cases above, since each of them returns.
    return false;
}

} // namespace

void DesignerEvent::Invoke() const {
    // A call may change this very event (or destroy its owner); run the list
    // as it was when invoked.
    const std::vector<Call> calls = _calls;
    // Each target is looked up just before its own call, so if the first call destroys the target
    // of the third, the third is skipped and the rest still run.
    for (const Call& call : calls) {
        if (!call.method) continue;
        // The operation takes a void pointer, so it must receive exactly the root type it was
        // registered against: GameObject here, Component below. Passing a pointer to a derived
        // class instead could give a different address under multiple inheritance.
        if (call.type && call.type->GetKind() == TypeKind::GameObject) {
            if (GameObject* go = call.object.Get()) call.method->call(static_cast<void*>(go), call.argument);
        } else if (Component* c = call.component.Get()) {
            call.method->call(static_cast<void*>(c), call.argument);
        }
    }
}

bool DesignerEvent::AddCall(Component& target, std::string_view method, MethodArgument argument) {
    const TypeInfo* type = TypeRegistry::Instance().TypeOf(target);
    // Add uses the type at once, so an unregistered component has to be turned away here.
    if (!type) {
        Log::Error("DesignerEvent: ", TypeRegistry::Instance().NameOf(typeid(target)),
                   " is not registered, so its operation \"", method, "\" cannot be bound");
        return false;
    }
    return Add(Ref<GameObject>(&target.GetGameObject()), Ref<Component>(&target), type, method, std::move(argument));
}

bool DesignerEvent::AddCall(GameObject& target, std::string_view method, MethodArgument argument) {
    // The component stays empty, and the GameObject type tells Invoke and Write to use the object
    // reference instead. GameObject has to be registered by now, as Add does not test the type for
    // null.
    return Add(Ref<GameObject>(&target), {}, TypeRegistry::Instance().Find<GameObject>(), method, std::move(argument));
}

bool DesignerEvent::Add(Ref<GameObject> object, Ref<Component> component, const TypeInfo* type, std::string_view method,
                        MethodArgument argument) {
    // The event keeps this pointer, so a type's operations must stay at the same address for as
    // long as events refer to them.
    const MethodInfo* m = type->FindMethod(method);
    std::string error;
    if (!m) error = type->GetName() + " has no operation \"" + std::string(method) + "\"";
    else ArgumentFits(*m, argument, error);
    // A filled message is the failure signal for both checks above, which is why the result of
    // ArgumentFits is not looked at.
    if (!error.empty()) {
        Log::Error("DesignerEvent: ", error);
        return false;
    }
    // Brings the variant to the kind the operation declares, because ArgumentFits lets an int
    // through for a float.
    if (m->argument == ArgumentKind::Float)
        if (const int* i = std::get_if<int>(&argument)) argument = static_cast<float>(*i);
    _calls.push_back({std::move(object), std::move(component), type, m, std::move(argument)});
    return true;
}

// Replaces the whole list or nothing: null empties the event, an array is read entry by entry, and
// on any error the event keeps the calls it had.
bool DesignerEvent::Read(const nlohmann::json& value, DesignerEvent& out, ReadContext& ctx) {
    if (value.is_null()) {
        out._calls.clear();
        return true;
    }
    if (!value.is_array()) {
        ctx.Error("expected a list of calls, got " + ReadContext::Describe(value));
        return false;
    }
    std::vector<Call> calls;
    // Covers the whole list. A bad entry clears it and the loop goes on, so one load reports the
    // faults of all entries.
    bool ok = true;
    for (size_t i = 0; i < value.size(); ++i) {
        FieldScope item(ctx, i);
        const nlohmann::json& j = value[i];
        if (!j.is_object()) {
            ctx.Error("expected a call {\"target\", \"component\", \"method\", \"arg\"}, got " + ReadContext::Describe(j));
            ok = false;
            continue;
        }
        // Gathers the faults of this entry alone, so that a wrong key and a missing method are
        // both reported before the entry is given up.
        bool good = true;
        // Unknown keys are errors, so a misspelling such as "args" is reported instead of being
        // silently ignored.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "arg" &&
                it.key() != "index") {
                ctx.Error("a call has no \"" + it.key() + "\" (it has target, component, index, method, arg)");
                good = false;
            }
        auto method = j.find("method");
        if (method == j.end() || !method->is_string()) {
            ctx.Error("a call needs \"method\", the name of an operation");
            good = false;
        }
        auto target = j.find("target");
        if (target == j.end() || target->is_null()) {
            ctx.Error("a call needs a \"target\"");
            good = false;
        }
        const TypeInfo* type = TypeRegistry::Instance().Find<GameObject>();
        if (auto comp = j.find("component"); comp != j.end()) {
            // A value that is not text ends up as a null type and gets the same message as an
            // unknown name. Naming GameObject itself is allowed and equals leaving "component"
            // out; record types are refused.
            type = comp->is_string() ? TypeRegistry::Instance().Find(comp->get<std::string>()) : nullptr;
            if (!type || (type->GetKind() != TypeKind::Component && type->GetKind() != TypeKind::GameObject)) {
                ctx.Error("unknown component type " + ReadContext::Describe(*comp));
                good = false;
            }
        }
        int index = 0;
        if (auto idx = j.find("index"); idx != j.end()) {
            // The kind is tested first, since get would throw on text. The index counts from 0 and
            // may go up to 999.
            if (idx->is_number_integer() && idx->get<int64_t>() >= 0 && idx->get<int64_t>() < 1000) {
                index = idx->get<int>();
            } else {
                ctx.Error("\"index\" is a number, 0 or more");
                good = false;
            }
        }
        // The code below dereferences the method, the target and the type, so it may run only when
        // all three were found.
        if (!good) {
            ok = false;
            continue;
        }
        const MethodInfo* m = type->FindMethod(method->get<std::string>());
        if (!m) {
            ctx.Error(type->GetName() + " has no operation \"" + method->get<std::string>() + "\"");
            ok = false;
            continue;
        }
        ReferenceTarget where;
        if (!ctx.ResolveReference(*target, where)) {
            ok = false;
            continue;
        }
        Call call;
        call.type = type;
        call.method = m;
        if (type->GetKind() == TypeKind::GameObject) {
            call.object = Ref<GameObject>(detail::OwnerOf(where.object));
        } else if (auto* direct = dynamic_cast<Component*>(where.object)) {
            if (!type->IsInstance(*direct)) {
                ctx.Error("the target is not a " + type->GetName());
                ok = false;
                continue;
            }
            call.component = Ref<Component>(direct);
        } else if (GameObject* go = detail::OwnerOf(where.object)) {
            // The type does the filtering, so the callback accepts everything. With "index" 1, the
            // second live component of that type is bound.
            Component* c = detail::NthComponent(*go, type, index, [](Component&) { return true; });
            if (!c) {
                ctx.Error("object \"" + where.path + "\" has no component " + type->GetName() +
                          (index > 0 ? " number " + std::to_string(index) : std::string()));
                ok = false;
                continue;
            }
            call.component = Ref<Component>(c);
        }
        // The owner is stored for component calls too, though Invoke and Write go by the component
        // for those.
        call.object = Ref<GameObject>(detail::OwnerOf(where.object));
        auto arg = j.find("arg");
        // Here and below, the presence of "arg" must match the operation in both directions. A
        // null "arg" counts as present.
        if (m->argument == ArgumentKind::None && arg != j.end()) {
            ctx.Error(type->GetName() + "." + m->name + " takes no argument");
            ok = false;
            continue;
        }
        if (m->argument != ArgumentKind::None && arg == j.end()) {
            ctx.Error(type->GetName() + "." + m->name + " needs an \"arg\" (" + ArgumentKindName(m->argument) + ")");
            ok = false;
            continue;
        }
        if (arg != j.end() && !ReadArgument(*arg, *m, call.argument, ctx)) {
            ok = false;
            continue;
        }
        calls.push_back(std::move(call));
    }
    if (ok) out._calls = std::move(calls);
    return ok;
}

nlohmann::json DesignerEvent::Write(const DesignerEvent& event, WriteContext& ctx) {
    nlohmann::json out = nlohmann::json::array();
    for (const Call& call : event._calls) {
        nlohmann::json j;
        if (call.type->GetKind() == TypeKind::GameObject) {
            j["target"] = ctx.WriteReference(call.object.Get());
        } else {
            Component* c = call.component.Get();
            if (!c) continue; // its target is gone: the call could never run again
            nlohmann::json ref = ctx.WriteReference(c);
            // A component reference can come back as an object with a path and an index. These are
            // spread over the call's own keys, because "component" already names the type.
            if (ref.is_object() && ref.contains("path")) {
                j["target"] = ref["path"];
                if (ref.contains("index")) j["index"] = ref["index"];
            } else {
                j["target"] = ref;
            }
            j["component"] = call.type->GetName();
        }
        // Read insists on a target, so a call whose target cannot be written is left out;
        // otherwise the whole list would be refused on loading.
        if (j["target"].is_null()) continue;
        j["method"] = call.method->name;
        // The stored variant member decides the form. An operation without an argument gets no
        // "arg" key, as Read would refuse one.
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>) return;
                else if constexpr (std::is_same_v<V, Ref<Object>>) j["arg"] = ctx.WriteReference(v.Get());
                else j["arg"] = v;
            },
            call.argument);
        out.push_back(std::move(j));
    }
    return out;
}

// Lets an event be an ordinary field of a registered type. The body is here because the header
// sees only a forward declaration of the JSON type.
bool FieldTraits<DesignerEvent>::Read(const nlohmann::json& j, DesignerEvent& out, ReadContext& ctx) {
    return DesignerEvent::Read(j, out, ctx);
}

nlohmann::json FieldTraits<DesignerEvent>::Write(const DesignerEvent& v, WriteContext& ctx) {
    return DesignerEvent::Write(v, ctx);
}

} // namespace wf
