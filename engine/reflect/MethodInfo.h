#pragma once
// A public operation of a registered type that level data (designer-bound
// events), delayed calls by name and animation events may call: zero or one
// argument of a kind level data can express.
#include <functional>
#include <string>
#include <typeindex>
#include <variant>

#include "engine/core/Object.h"

namespace wf {

struct ReferenceTarget;

enum class ArgumentKind { None, Bool, Int, Float, String, Reference };

// A call's argument. References are weak: a target gone by the time of the
// call reaches the operation as nullptr.
using MethodArgument = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

const char* ArgumentKindName(ArgumentKind kind);

struct MethodInfo {
    std::string name;
    ArgumentKind argument = ArgumentKind::None;
    // For Reference arguments: the registered or readable name of the pointee.
    std::string argumentTypeName;
    // Methods returning a Routine start it on their component when called.
    bool routine = false;
    // self is the registered type's root pointer (Component*, DataAsset*,
    // GameObject* or the record itself).
    std::function<void(void* self, const MethodArgument& argument)> call;
    // For Reference arguments: the object of a resolved reference that the
    // operation takes (the component of the right type on it, say); nullptr
    // with `error` set when the target has none.
    Object* (*pickArgument)(const ReferenceTarget& target, std::string& error) = nullptr;
};

} // namespace wf
