#pragma once
// State of one read of designer data into objects: where the data came from
// (for error messages), the field being read, the errors found so far and the
// resolver for object references. Reading goes on after an error so that one
// pass reports every fault of a file.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace wf {

class GameObject;
class Object;
class ReferenceResolver;
class TypeInfo;

// What a reference value in the data names: an object, and optionally which
// of its components.
struct ReferenceTarget {
    Object* object = nullptr;        // a GameObject for paths; anything for externals
    const TypeInfo* component = nullptr; // the "component" named in the data, if any
    int index = 0;                   // which component of that type (0 = the first)
    std::string path;                // as written, for messages
};

class ReadContext {
public:
    // location() gives "file: object path: component X"; it runs only when an
    // error is reported, so a clean read builds no strings.
    ReadContext(std::vector<std::string>& errors, ReferenceResolver* resolver = nullptr);

    void SetLocation(std::function<std::string()> location) { _location = std::move(location); }
    ReferenceResolver* Resolver() const { return _resolver; }
    void SetResolver(ReferenceResolver* resolver) { _resolver = resolver; }

    // Reports "<location>: field "<a.b[2]>": <message>".
    void Error(std::string_view message);
    size_t ErrorCount() const { return _errors.size(); }
    std::vector<std::string>& Errors() { return _errors; }

    void PushField(std::string_view name);
    void PushIndex(size_t index);
    void Pop() { _fieldPath.pop_back(); }
    std::string FieldPath() const;
    std::string Location() const { return _location ? _location() : std::string(); }

    // Parses a reference value ("Body/Head", {"path": ..., "component": ...,
    // "index": ...} or {"external": n}) and finds its object. Reports and
    // returns false when it names nothing; a null value is not a reference
    // and must be handled by the caller.
    bool ResolveReference(const nlohmann::json& value, ReferenceTarget& out);

    // Short description of a value for "expected X, got Y" messages.
    static std::string Describe(const nlohmann::json& value);

private:
    std::vector<std::string>& _errors;
    ReferenceResolver* _resolver;
    std::function<std::string()> _location;
    std::vector<std::string> _fieldPath;
};

// Pushes a field name for the lifetime of the scope.
class FieldScope {
public:
    FieldScope(ReadContext& ctx, std::string_view name) : _ctx(ctx) { ctx.PushField(name); }
    FieldScope(ReadContext& ctx, size_t index) : _ctx(ctx) { ctx.PushIndex(index); }
    ~FieldScope() { _ctx.Pop(); }
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

private:
    ReadContext& _ctx;
};

} // namespace wf
