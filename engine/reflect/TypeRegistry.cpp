/*
 * Collects type descriptions and answers lookups by name or C++ type. Registrations first gather
 * in a linked list that needs no registry; Instance() drains it whenever it is not empty, and each
 * describe function then adds its type. The registry owns the descriptions through unique_ptr, and
 * its maps hold plain pointers to them. Calls by name start from a component's dynamic type, find
 * the operation through the base chain and check the argument before running it. Nothing here
 * locks, so registration and lookup must not run concurrently.
 */
#include "engine/reflect/TypeRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/InvokeScheduler.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/reflect/TypeRegistration.h"

namespace wf {
namespace {

// Registrations made before the registry exists wait here. Constant-
// initialised, so static initialisers of any library may push to it.
constinit TypeRegistration* gPending = nullptr;

bool InvokeByName(Component& target, std::string_view method, std::string& error) {
    return TypeRegistry::Call(target, method, error);
}

// Delayed calls by name work as soon as this library is linked in.
[[maybe_unused]] const bool gInvokerInstalled = [] {
    InvokeScheduler::SetMethodInvoker(&InvokeByName);
    return true;
}();

// Falls back to the mangled name when demangling fails. The buffer comes from malloc, so it is
// copied into the string and then released with free, which accepts null.
std::string Demangle(const char* mangled) {
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && readable ? readable : mangled;
    std::free(readable);
    return out;
}

} // namespace

// Pushes onto the front without allocating or touching the registry. Only the address is kept, so
// the registration must stay alive until it is taken up.
void TypeRegistry::Enqueue(TypeRegistration& registration) {
    registration._next = gPending;
    gPending = &registration;
}

// Runs inside the initialisation of the static in Instance(), so nothing called from here may go
// through Instance() again. These two types precede all pending ones in AllTypes().
TypeRegistry::TypeRegistry() {
    InvokeScheduler::SetMethodInvoker(&InvokeByName);
    // Operations every component and every game object offer to events.
    TypeBuilder<Component>(AddType("Component", TypeKind::Component, typeid(Component)))
        .Abstract()
        .Method("SetEnabled", &Component::SetEnabled);
    TypeBuilder<GameObject>(AddType("GameObject", TypeKind::GameObject, typeid(GameObject)))
        .Method("SetActive", &GameObject::SetActive);
}

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    // Checked on every call, not just the first, so registrations queued after the registry was
    // built are seen by the next caller.
    if (gPending) registry.TakePending();
    return registry;
}

void TypeRegistry::TakePending() {
    // The list is last-in first; register in the order the linker laid out
    // the initialisers, which keeps messages stable from run to run.
    std::vector<TypeRegistration*> batch;
    // The list is emptied before any describe function runs, so one that calls Instance() does not
    // start a second round. If A, B and C were queued in that order, the batch holds C, B, A and
    // the reverse walk below registers A, B, C.
    while (gPending) {
        batch.push_back(gPending);
        gPending = gPending->_next;
    }
    for (auto it = batch.rbegin(); it != batch.rend(); ++it) (*it)->_describe(*this, (*it)->_name);
}

TypeInfo& TypeRegistry::AddType(std::string name, TypeKind kind, std::type_index type) {
    WF_ASSERT(!_byType.count(type), "the type " + name + " is registered twice");
    WF_ASSERT(!_byName.count(name), "two registered types are called " + name);
    auto info = std::make_unique<TypeInfo>(std::move(name), kind, type);
    TypeInfo& ref = *info;
    _types.push_back(std::move(info));
    // The name was moved into the TypeInfo, so it is read back from there. The reference stays
    // valid as _types grows, because the vector moves the owning pointers and not the objects.
    _byName.emplace(ref.GetName(), &ref);
    _byType.emplace(type, &ref);
    return ref;
}

EnumInfo& TypeRegistry::AddEnum(std::string name, std::type_index type) {
    // Only the C++ type has to be unique; enumerations have no index by name.
    WF_ASSERT(!_enumByType.count(type), "the enumeration " + name + " is registered twice");
    auto info = std::make_unique<EnumInfo>(std::move(name));
    EnumInfo& ref = *info;
    _enums.push_back(std::move(info));
    _enumByType.emplace(type, &ref);
    return ref;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : it->second;
}

// typeid gives the dynamic type, and the match is exact: an unregistered class derived from a
// registered one yields nullptr, not its base.
const TypeInfo* TypeRegistry::TypeOf(const Component& component) const { return Find(std::type_index(typeid(component))); }

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
    auto it = _enumByType.find(type);
    return it == _enumByType.end() ? nullptr : it->second;
}

std::string TypeRegistry::NameOf(std::type_index type) const {
    if (const TypeInfo* t = Find(type)) return t->GetName();
    if (const EnumInfo* e = FindEnum(type)) return e->GetName();
    // Messages read better without namespaces: "IDraggable", not "wf::IDraggable".
    std::string name = Demangle(type.name());
    // Searching back from the first '<' leaves template arguments alone: "wf::Ref<wf::Door>"
    // becomes "Ref<wf::Door>". Without a '<' the search starts at the end of the name.
    const size_t scope = name.rfind("::", name.find('<'));
    if (scope != std::string::npos) name.erase(0, scope + 2);
    return name;
}

std::vector<const TypeInfo*> TypeRegistry::AllTypes() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : _types) out.push_back(t.get());
    return out;
}

std::vector<const EnumInfo*> TypeRegistry::AllEnums() const {
    std::vector<const EnumInfo*> out;
    for (const auto& e : _enums) out.push_back(e.get());
    return out;
}

bool TypeRegistry::Call(Component& target, std::string_view method, const MethodArgument& argument, std::string& error) {
    const TypeInfo* type = Instance().TypeOf(target);
    if (!type) {
        error = "the type " + Instance().NameOf(typeid(target)) + " is not registered, so it has no operation \"" +
                std::string(method) + "\"";
        return false;
    }
    const MethodInfo* m = type->FindMethod(method);
    if (!m) {
        error = type->GetName() + " has no operation \"" + std::string(method) + "\"";
        return false;
    }
    const bool given = !std::holds_alternative<std::monostate>(argument);
    // Both sides equal means a mismatch: None with a value given compares true with true, and
    // Float with nothing given compares false with false.
    if ((m->argument == ArgumentKind::None) == given) {
        error = type->GetName() + "." + m->name + " takes " +
                (m->argument == ArgumentKind::None ? std::string("no argument")
                                                   : std::string("an argument (") + ArgumentKindName(m->argument) + ")");
        return false;
    }
    // Passed as the Component* root pointer, not as a pointer to the derived class. On success,
    // error is left as it was.
    m->call(static_cast<void*>(&target), argument);
    return true;
}

bool TypeRegistry::Call(Component& target, std::string_view method, std::string& error) {
    return Call(target, method, MethodArgument{}, error);
}

const char* ArgumentKindName(ArgumentKind kind) {
    switch (kind) {
    case ArgumentKind::None: return "none";
    case ArgumentKind::Bool: return "bool";
    case ArgumentKind::Int: return "int";
    case ArgumentKind::Float: return "float";
    case ArgumentKind::String: return "string";
    case ArgumentKind::Reference: return "reference";
    }
    return "?";
}

} // namespace wf
