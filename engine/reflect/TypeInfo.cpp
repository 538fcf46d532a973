/*
 * Answers questions about one registered type and moves its fields to and from JSON. Lookups by
 * name climb from the type to its base and stop at the first match, so a derived field or
 * operation hides a base one of the same name. Reading looks up each JSON key this way, while
 * writing walks the whole field list. The pointers handed out aim into the type's own vectors, so
 * adding a field or operation later may leave them dangling.
 */
#include "engine/reflect/TypeInfo.h"

#include <nlohmann/json.hpp>

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/reflect/DataAsset.h"
#include "engine/reflect/ReadContext.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/reflect/WriteContext.h"

namespace wf {

// A base that is not registered yet is not remembered as missing: _base stays null, the chain ends
// here for now, and the next call looks again.
const TypeInfo* TypeInfo::GetBase() const {
    if (!_hasBase) return nullptr;
    // Resolved on first use: the base may have registered after this type.
    if (!_base) _base = TypeRegistry::Instance().Find(_baseType);
    return _base;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->GetBase())
        if (t == &other) return true;
    return false;
}

void TypeInfo::AddField(FieldInfo field) {
    WF_ASSERT(!_fieldIndex.count(field.name), _name + " registers the field " + field.name + " twice");
    // Stored before the push, while size() is still the position the field is about to take.
    _fieldIndex.emplace(field.name, _fields.size());
    _fields.push_back(std::move(field));
}

void TypeInfo::AddMethod(MethodInfo method) {
    WF_ASSERT(!_methodIndex.count(method.name), _name + " registers the operation " + method.name + " twice");
    _methodIndex.emplace(method.name, _methods.size());
    _methods.push_back(std::move(method));
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->GetBase()) {
        // Few fields per type: a scan beats hashing a temporary string.
        for (const FieldInfo& f : t->_fields)
            if (f.name == name) return &f;
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->GetBase())
        for (const MethodInfo& m : t->_methods)
            if (m.name == name) return &m;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    // Collected from derived to base, then walked backwards: for C deriving from B deriving from
    // A, the result holds A's fields, then B's, then C's.
    for (const TypeInfo* t = this; t; t = t->GetBase()) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& f : (*it)->_fields) out.push_back(&f);
    return out;
}

std::unique_ptr<Component> TypeInfo::CreateComponent() const {
    if (_abstract || !_makeComponent) return nullptr;
    return std::unique_ptr<Component>(_makeComponent());
}

std::unique_ptr<DataAsset> TypeInfo::CreateDataAsset() const {
    if (_abstract || !_makeDataAsset) return nullptr;
    return std::unique_ptr<DataAsset>(_makeDataAsset());
}

bool TypeInfo::IsInstance(const Component& component) const {
    if (_kind != TypeKind::Component || !_downcast) return false;
    // The pointer must become void* from Component*, the root type that _downcast expects. Const
    // is dropped only to fit its signature; the result is merely compared with null.
    return _downcast(const_cast<Component*>(&component)) != nullptr;
}

bool TypeInfo::ReadFields(void* self, const nlohmann::json& fields, ReadContext& ctx) const {
    if (!fields.is_object()) {
        ctx.Error("expected an object of field values, got " + ReadContext::Describe(fields));
        return false;
    }
    bool ok = true;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        FieldScope scope(ctx, it.key());
        const FieldInfo* field = FindField(it.key());
        if (!field) {
            ctx.Error(_name + " has no such field");
            ok = false;
            continue;
        }
        // The read stands before ok, so an earlier failure cannot short-circuit it and the
        // remaining fields are still read.
        ok = field->read(self, it.value(), ctx) && ok;
    }
    return ok;
}

nlohmann::json TypeInfo::WriteFields(const void* self, WriteContext& ctx) const {
    nlohmann::json out = nlohmann::json::object();
    // With the base's fields first, a derived field of the same name overwrites the base's entry,
    // matching what FindField returns.
    for (const FieldInfo* f : AllFields()) out[f->name] = f->write(self, ctx);
    return out;
}

} // namespace wf
