#pragma once
// A call placed at a time of a clip: when the playing state passes `time`, the
// operation `function` (registered with the type registry) is called on every
// component of the animated object whose type has it, with `argument`.
// Operations that take no argument are called without it; an operation that
// takes one gets the event's argument, or that kind's zero ("", 0, false)
// when the event has none, so a designer can leave it out.
//
// Data form (an item of a clip's "events"):
//   {"time": 0.12, "function": "ThrowThingsOut"}
//   {"time": 0.5, "function": "InvokeAnimationEvent", "argument": 2}
// "argument" is a bool, a number or text; whole numbers stay whole.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/reflect/FieldTraitsFwd.h"
#include "engine/reflect/MethodInfo.h"

namespace wf {

class ReadContext;
class WriteContext;

class AnimationEvent {
public:
    float time = 0; // seconds from the clip's start, >= 0
    std::string function;
    MethodArgument argument; // empty, bool, int, float or string

    // The argument for an operation taking `kind`: converted between whole
    // and fractional numbers, a kind's zero when the event has none. False
    // (and `error` set) when the event's argument cannot become that kind.
    bool ArgumentFor(ArgumentKind kind, MethodArgument& out, std::string& error) const;

    static bool Read(const nlohmann::json& value, AnimationEvent& out, ReadContext& ctx);
    static nlohmann::json Write(const AnimationEvent& event);
};

template <> struct FieldTraits<AnimationEvent> {
    static bool Read(const nlohmann::json& j, AnimationEvent& out, ReadContext& ctx);
    static nlohmann::json Write(const AnimationEvent& v, WriteContext& ctx);
};

} // namespace wf
