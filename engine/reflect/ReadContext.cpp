/*
 * Gathers the errors of one read together with the place each occurred, and turns a reference
 * value into an object. Push calls build a stack of path parts; Error joins the location and that
 * stack into one line and appends it to the caller's vector without stopping the read.
 * ResolveReference decodes a path reference completely before it asks the resolver, so malformed
 * data is reported as such even where no resolver is set.
 */
#include "engine/reflect/ReadContext.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/reflect/ReferenceResolver.h"
#include "engine/reflect/TypeRegistry.h"

namespace wf {

ReadContext::ReadContext(std::vector<std::string>& errors, ReferenceResolver* resolver)
    : _errors(errors), _resolver(resolver) {}

void ReadContext::Error(std::string_view message) {
    std::string line = Location();
    if (!_fieldPath.empty()) {
        if (!line.empty()) line += ": ";
        line += "field \"" + FieldPath() + "\"";
    }
    if (!line.empty()) line += ": ";
    line += message;
    _errors.push_back(std::move(line));
}

void ReadContext::PushField(std::string_view name) { _fieldPath.emplace_back(name); }

void ReadContext::PushIndex(size_t index) {
    // Appended in steps: GCC 12 at -O3 warns falsely (-Wrestrict) on "[" + s.
    std::string part(1, '[');
    part += std::to_string(index);
    part += ']';
    _fieldPath.push_back(std::move(part));
}

std::string ReadContext::FieldPath() const {
    std::string out;
    for (const std::string& part : _fieldPath) {
        // An index part brings its own bracket and takes no dot: "sounds", "[1]", "name" become
        // sounds[1].name.
        if (!out.empty() && part.front() != '[') out += '.';
        out += part;
    }
    return out;
}

std::string ReadContext::Describe(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "a list";
    case nlohmann::json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::string: {
        std::string out = "\"";
        const std::string& s = value.get_ref<const std::string&>();
        // Lengths are in bytes: 40 are shown whole, 41 become the first 37 plus three dots, so the
        // quoted part never exceeds 40.
        if (s.size() > 40) {
            out.append(s, 0, 37);
            out += "...";
        } else {
            out += s;
        }
        out += '"';
        return out;
    }
    default: return value.dump();
    }
}

bool ReadContext::ResolveReference(const nlohmann::json& value, ReferenceTarget& out) {
    // Clears what an earlier call left. After a false return some members may already be filled,
    // so use the target only on true.
    out = ReferenceTarget{};
    if (value.is_string()) {
        out.path = value.get<std::string>();
    } else if (value.is_object()) {
        // "external" wins over any other key, and the path lookup below is skipped. A negative or
        // fractional id, a missing resolver and an unknown id all end in the same error.
        if (auto ext = value.find("external"); ext != value.end()) {
            Object* target = ext->is_number_unsigned() && _resolver ? _resolver->FindExternal(ext->get<size_t>()) : nullptr;
            if (!target) {
                Error("the external reference " + ext->dump() + " names nothing");
                return false;
            }
            out.object = target;
            out.path = "(outside the copied objects)";
            return true;
        }
        for (auto it = value.begin(); it != value.end(); ++it) {
            const std::string& key = it.key();
            if (key == "path" && it->is_string()) {
                out.path = it->get<std::string>();
            } else if (key == "component" && it->is_string()) {
                const TypeInfo* type = TypeRegistry::Instance().Find(it->get<std::string>());
                if (!type || type->GetKind() != TypeKind::Component) {
                    Error("unknown component type \"" + it->get<std::string>() + "\"");
                    return false;
                }
                // Only the type is recorded; whether the object found has such a component is not
                // checked here.
                out.component = type;
            } else if (key == "index" && it->is_number_integer() && it->get<int64_t>() >= 0 && it->get<int64_t>() < 1000) {
                out.index = it->get<int>();
            } else {
                // A misspelt key or a value of the wrong type is refused here, not ignored.
                Error("a reference has \"path\" (text), \"component\" (a type name) and \"index\" (0 or more); "
                      "not \"" + key + "\": " + Describe(*it));
                return false;
            }
        }
        if (!value.contains("path")) {
            Error("a reference needs a \"path\"");
            return false;
        }
    } else {
        Error("expected a reference (an object path, or {\"path\": ..., \"component\": ...}), got " + Describe(value));
        return false;
    }
    if (!_resolver) {
        Error("references to objects cannot be used here (\"" + out.path + "\")");
        return false;
    }
    out.object = _resolver->FindObject(out.path);
    if (!out.object) {
        Error("no object at path \"" + out.path + "\"");
        return false;
    }
    return true;
}

} // namespace wf
