#pragma once
// A designer-bound event: an ordered list of calls of public operations, wired
// in level data. Invoke() calls them in order; a call whose target is gone is
// skipped; an empty event does nothing. Data form (a field value):
//   [{"target": "Door/Hinge", "component": "SimpleAction", "method": "PerformAction"},
//    {"target": "Lamp", "method": "SetActive", "arg": false}]
// "target" is a reference (a path in the same file); "component" names the
// registered type of the component to call, and without it the operation is
// one of the game object's own (SetActive); "index" picks among several
// components of that type; "arg" is the one argument, when the operation
// takes one (bool, number, text, or a reference).
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.h"
#include "engine/reflect/FieldTraitsFwd.h"
#include "engine/reflect/MethodInfo.h"

namespace wf {

class Component;
class GameObject;
class ReadContext;
class TypeInfo;
class WriteContext;

class DesignerEvent {
public:
    struct Call {
        Ref<GameObject> object;   // set for the game object's own operations
        Ref<Component> component; // set for a component's operations
        const TypeInfo* type = nullptr;
        const MethodInfo* method = nullptr;
        MethodArgument argument;
    };

    void Invoke() const;
    bool HasCalls() const { return !_calls.empty(); }
    size_t CallCount() const { return _calls.size(); }
    const std::vector<Call>& Calls() const { return _calls; }
    void Clear() { _calls.clear(); }

    // Calls added from code. Returns false and logs when the target's type has
    // no such operation or the argument does not fit it.
    bool AddCall(Component& target, std::string_view method, MethodArgument argument = {});
    bool AddCall(GameObject& target, std::string_view method, MethodArgument argument = {});

    static bool Read(const nlohmann::json& value, DesignerEvent& out, ReadContext& ctx);
    static nlohmann::json Write(const DesignerEvent& event, WriteContext& ctx);

private:
    bool Add(Ref<GameObject> object, Ref<Component> component, const TypeInfo* type, std::string_view method,
             MethodArgument argument);
    std::vector<Call> _calls;
};

template <> struct FieldTraits<DesignerEvent> {
    static bool Read(const nlohmann::json& j, DesignerEvent& out, ReadContext& ctx);
    static nlohmann::json Write(const DesignerEvent& v, WriteContext& ctx);
};

} // namespace wf
