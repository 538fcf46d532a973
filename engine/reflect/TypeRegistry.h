#pragma once
// Every type level data can name: components, data assets, nested records and
// enumerations, found by name or by C++ type. Filled by the registrations next
// to each class (WF_COMPONENT and friends in Reflect.h); read on the game
// thread. Also installs the engine's finder of operations by name, so that
// Component::Invoke("Name", t) reaches registered operations.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/MethodInfo.h"
#include "engine/reflect/TypeInfo.h"

namespace wf {

class Component;
class TypeRegistration;

class TypeRegistry {
public:
    static TypeRegistry& Instance();

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T> const TypeInfo* Find() const { return Find(std::type_index(typeid(T))); }
    // The registered type of a component's dynamic type; nullptr when its
    // class has no registration.
    const TypeInfo* TypeOf(const Component& component) const;
    const EnumInfo* FindEnum(std::type_index type) const;
    // Registered name, else the readable C++ name (for messages).
    std::string NameOf(std::type_index type) const;
    std::vector<const TypeInfo*> AllTypes() const;
    // Every registered enumeration, in registration order (the inspector
    // offers a field's members from it).
    std::vector<const EnumInfo*> AllEnums() const;

    TypeInfo& AddType(std::string name, TypeKind kind, std::type_index type);
    EnumInfo& AddEnum(std::string name, std::type_index type);

    // Calls a registered operation by name with an argument of its kind;
    // returns false and fills `error` (naming type and operation) otherwise.
    static bool Call(Component& target, std::string_view method, const MethodArgument& argument, std::string& error);
    // Same, for a zero-argument operation (what delayed calls use).
    static bool Call(Component& target, std::string_view method, std::string& error);

    // Takes up registrations made since the last look (static initialisers of
    // libraries loaded late).
    void TakePending();
    static void Enqueue(TypeRegistration& registration);

private:
    TypeRegistry();

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<std::unique_ptr<TypeInfo>> _types;
    std::vector<std::unique_ptr<EnumInfo>> _enums;
    std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> _byName;
    std::unordered_map<std::type_index, TypeInfo*> _byType;
    std::unordered_map<std::type_index, EnumInfo*> _enumByType;
};

} // namespace wf
