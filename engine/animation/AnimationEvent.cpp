/*
 * Converts the timed calls of a clip from and to JSON, and fits an event's stored argument to the
 * operation about to be called. Read keeps the argument in the kind the data has, without looking
 * at what the operation takes. ArgumentFor does the fitting later, when the caller knows the
 * wanted kind, and explains a mismatch in `error`.
 */
#include "engine/animation/AnimationEvent.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/ReadContext.h"

namespace wf {

// A case returns true once `out` is set; one that breaks ends at the general message below with
// `out` untouched.
bool AnimationEvent::ArgumentFor(ArgumentKind kind, MethodArgument& out, std::string& error) const {
    const bool none = std::holds_alternative<std::monostate>(argument);
    switch (kind) {
    // An operation without a parameter can be called whatever the event holds; the argument is
    // dropped.
    case ArgumentKind::None: out = std::monostate{}; return true;
    // Numbers do not turn into a bool: an event holding 1 is refused here.
    case ArgumentKind::Bool:
        if (none) out = false;
        else if (const bool* b = std::get_if<bool>(&argument)) out = *b;
        else break;
        return true;
    // A float passes when it has no fraction: 2.0 becomes 2, while 2.5 is refused rather than
    // rounded.
    case ArgumentKind::Int:
        if (none) out = 0;
        else if (const int* i = std::get_if<int>(&argument)) out = *i;
        else if (const float* f = std::get_if<float>(&argument); f && std::floor(*f) == *f) out = static_cast<int>(*f);
        else break;
        return true;
    case ArgumentKind::Float:
        if (none) out = 0.0f;
        else if (const float* f = std::get_if<float>(&argument)) out = *f;
        else if (const int* i = std::get_if<int>(&argument)) out = static_cast<float>(*i);
        else break;
        return true;
    case ArgumentKind::String:
        if (none) out = std::string();
        else if (const std::string* s = std::get_if<std::string>(&argument)) out = *s;
        else break;
        return true;
    // Refused even when the event has no argument, as there is no zero to stand in for a reference
    // here.
    case ArgumentKind::Reference:
        error = "it takes a reference, and a clip (a shared asset) cannot name objects of a scene";
        return false;
    }
    error = std::string("it takes ") + ArgumentKindName(kind) + " and the event's argument is not one";
    return false;
}

// Goes on after a faulty member so that the others are reported too, and assigns `out` only on
// success. A missing time leaves 0, the clip's start.
bool AnimationEvent::Read(const nlohmann::json& j, AnimationEvent& out, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected an event {\"time\", \"function\"(, \"argument\")}, got " + ReadContext::Describe(j));
        return false;
    }
    bool ok = true;
    AnimationEvent e;
    for (auto it = j.begin(); it != j.end(); ++it) {
        FieldScope scope(ctx, it.key());
        const nlohmann::json& v = it.value();
        if (it.key() == "time") {
            double t = 0;
            if (!detail::ReadNumber(v, t, ctx)) ok = false;
            else if (t < 0) {
                ctx.Error("event times start at 0 s");
                ok = false;
            } else {
                e.time = static_cast<float>(t);
            }
        } else if (it.key() == "function") {
            if (!detail::ReadString(v, e.function, ctx)) ok = false;
            else if (e.function.empty()) {
                ctx.Error("an event names the operation it calls");
                ok = false;
            }
        } else if (it.key() == "argument") {
            // The integer test has to come before is_number, which is true for integers too; the
            // other way round, 2 would be stored as 2.0. A null counts as no argument.
            if (v.is_boolean()) e.argument = v.get<bool>();
            else if (v.is_number_integer()) e.argument = v.get<int>();
            else if (v.is_number()) e.argument = v.get<float>();
            else if (v.is_string()) e.argument = v.get<std::string>();
            else if (!v.is_null()) {
                ctx.Error("an event's argument is a bool, a number or text, got " + ReadContext::Describe(v));
                ok = false;
            }
        } else {
            ctx.Error("an event has no such field (it has time, function, argument)");
            ok = false;
        }
    }
    // The loop catches an empty name but cannot see an absent one.
    if (!j.contains("function")) {
        ctx.Error("an event needs a \"function\": the operation it calls");
        ok = false;
    }
    if (!ok) return false;
    out = std::move(e);
    return true;
}

// An empty argument writes no field, and Read turns a missing field back into an empty argument.
nlohmann::json AnimationEvent::Write(const AnimationEvent& e) {
    nlohmann::json out = {{"time", e.time}, {"function", e.function}};
    if (const bool* b = std::get_if<bool>(&e.argument)) out["argument"] = *b;
    else if (const int* i = std::get_if<int>(&e.argument)) out["argument"] = *i;
    else if (const float* f = std::get_if<float>(&e.argument)) out["argument"] = *f;
    else if (const std::string* s = std::get_if<std::string>(&e.argument)) out["argument"] = *s;
    return out;
}

bool FieldTraits<AnimationEvent>::Read(const nlohmann::json& j, AnimationEvent& out, ReadContext& ctx) {
    return AnimationEvent::Read(j, out, ctx);
}

nlohmann::json FieldTraits<AnimationEvent>::Write(const AnimationEvent& v, WriteContext&) { return AnimationEvent::Write(v); }

} // namespace wf
