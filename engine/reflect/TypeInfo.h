#pragma once
// What the registry knows of one type: its name in level data, its kind, how
// to make one, its designer-set fields and its operations callable by name.
// Fields and operations of the base type (Base<B>() in the registration, the
// engine's Component for components by default) are found through it.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/reflect/FieldInfo.h"
#include "engine/reflect/MethodInfo.h"

namespace wf {

class Component;
class DataAsset;
class ReadContext;
class WriteContext;

enum class TypeKind {
    Component, // attached to game objects; root pointer Component*
    DataAsset, // a record in its own file, shared by reference; root DataAsset*
    Record,    // a plain struct nested in fields; root is the struct itself
    GameObject // the engine's GameObject, for its operations in events
};

class TypeInfo {
public:
    TypeInfo(std::string name, TypeKind kind, std::type_index type) : _name(std::move(name)), _kind(kind), _type(type) {}
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    const std::string& GetName() const { return _name; }
    TypeKind GetKind() const { return _kind; }
    std::type_index GetCppType() const { return _type; }
    // Abstract types give fields and operations to derived types but cannot
    // appear in level data themselves.
    bool IsAbstract() const { return _abstract; }
    const TypeInfo* GetBase() const;
    bool IsA(const TypeInfo& other) const;

    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
    // Every field, the base type's first.
    std::vector<const FieldInfo*> AllFields() const;
    const std::vector<FieldInfo>& OwnFields() const { return _fields; }
    const std::vector<MethodInfo>& OwnMethods() const { return _methods; }

    // nullptr for abstract types and for kinds other than the one asked for.
    std::unique_ptr<Component> CreateComponent() const;
    std::unique_ptr<DataAsset> CreateDataAsset() const;
    // The given root pointer (Component*, DataAsset*) as this type, or nullptr
    // when the object is not one.
    void* Downcast(void* root) const { return _downcast ? _downcast(root) : nullptr; }
    bool IsInstance(const Component& component) const;

    // Reads every member of a JSON object into the fields of `self` (a root
    // pointer); unknown names and bad values are reported and skipped.
    bool ReadFields(void* self, const nlohmann::json& fields, ReadContext& ctx) const;
    nlohmann::json WriteFields(const void* self, WriteContext& ctx) const;

private:
    friend class TypeRegistry;
    template <class T> friend class TypeBuilder;

    void AddField(FieldInfo field);
    void AddMethod(MethodInfo method);

    std::string _name;
    TypeKind _kind;
    std::type_index _type;
    bool _abstract = false;
    bool _hasBase = false;
    std::type_index _baseType{typeid(void)};
    mutable const TypeInfo* _base = nullptr;
    std::vector<FieldInfo> _fields;
    std::vector<MethodInfo> _methods;
    std::unordered_map<std::string, size_t> _fieldIndex;
    std::unordered_map<std::string, size_t> _methodIndex;
    Component* (*_makeComponent)() = nullptr;
    DataAsset* (*_makeDataAsset)() = nullptr;
    void* (*_downcast)(void* root) = nullptr;
};

} // namespace wf
