/*
 * Loads one controller layer from JSON and turns the names in it into indices and ids. Read fills
 * a local layer from the registered fields, then Resolve checks it, and the caller's layer is
 * replaced only if both succeed. Transitions and the default state refer to states by name, so
 * they are resolved against the layer's own state list. Problems are reported to the ReadContext
 * under the path of the field at fault, and checking mostly carries on so that one load reports
 * several of them.
 */
#include "engine/animation/AnimatorControllerLayer.h"

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/reflect/ReadContext.h"
#include "engine/reflect/Reflect.h"

WF_RECORD(wf::AnimatorControllerLayer) {
    t.Field("name", &wf::AnimatorControllerLayer::name);
    t.Field("weight", &wf::AnimatorControllerLayer::weight);
    t.Field("ikPass", &wf::AnimatorControllerLayer::ikPass);
    t.Field("defaultState", &wf::AnimatorControllerLayer::defaultState);
    t.Field("states", &wf::AnimatorControllerLayer::states);
    t.Field("anyState", &wf::AnimatorControllerLayer::anyState);
}

namespace wf {
namespace {

// Looks the destination up by name, not by hash: it may be a state further down the list, whose
// nameHash Resolve has not set yet.
bool ResolveTransition(AnimatorTransition& t, const AnimatorControllerLayer& layer, ReadContext& ctx) {
    bool ok = true;
    t.destinationIndex = layer.FindState(t.destination);
    if (t.destinationIndex < 0) {
        FieldScope scope(ctx, "destination");
        ctx.Error("layer \"" + layer.name + "\" has no state \"" + t.destination + "\"");
        ok = false;
    }
    if (!t.HasTrigger() && !t.HasExitTime()) {
        ctx.Error("a transition needs a \"trigger\", an \"exitTime\" or both, or it would fire every frame");
        ok = false;
    }
    if (t.duration < 0) {
        FieldScope scope(ctx, "duration");
        ctx.Error("a cross-fade lasts 0 s or more");
        ok = false;
    }
    if (t.offset < 0 || t.offset > 1) {
        FieldScope scope(ctx, "offset");
        ctx.Error("an offset is a normalised time from 0 to 1");
        ok = false;
    }
    t.triggerId = t.HasTrigger() ? Animator::StringToHash(t.trigger) : 0;
    return ok;
}

} // namespace

int AnimatorControllerLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Depends on the nameHash values that Resolve fills in; the first match wins.
int AnimatorControllerLayer::FindState(int nameHash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

bool AnimatorControllerLayer::Resolve(ReadContext& ctx) {
    bool ok = true;
    if (weight < 0 || weight > 1) {
        FieldScope scope(ctx, "weight");
        ctx.Error("a layer's weight is from 0 to 1");
        ok = false;
    }
    if (states.empty()) {
        FieldScope scope(ctx, "states");
        ctx.Error("layer \"" + name + "\" needs at least one state");
        // Stops here because with no states every destination would fail too, and index 0 would
        // not be a valid default.
        return false;
    }
    {
        FieldScope statesScope(ctx, "states");
        for (size_t i = 0; i < states.size(); ++i) {
            FieldScope stateScope(ctx, i);
            AnimatorState& s = states[i];
            if (s.name.empty()) {
                FieldScope scope(ctx, "name");
                ctx.Error("a state needs a name");
                ok = false;
            } else if (FindState(s.name) != static_cast<int>(i)) {
                // FindState returns the first match, so a repeat finds an earlier index. With
                // Idle, Run, Idle, the state at 2 gets 0 and is reported, while the one at 0
                // passes.
                FieldScope scope(ctx, "name");
                ctx.Error("layer \"" + name + "\" has two states called \"" + s.name + "\"");
                ok = false;
            }
            if (s.speed < 0) {
                FieldScope scope(ctx, "speed");
                ctx.Error("a state's speed is 0 or more");
                ok = false;
            }
            s.nameHash = Animator::StringToHash(s.name);
            FieldScope transitionsScope(ctx, "transitions");
            for (size_t k = 0; k < s.transitions.size(); ++k) {
                FieldScope scope(ctx, k);
                // The call stands before && ok so that it still runs after an earlier failure;
                // swapped, later transitions would be neither checked nor resolved.
                ok = ResolveTransition(s.transitions[k], *this, ctx) && ok;
            }
        }
    }
    {
        FieldScope anyScope(ctx, "anyState");
        for (size_t k = 0; k < anyState.size(); ++k) {
            FieldScope scope(ctx, k);
            ok = ResolveTransition(anyState[k], *this, ctx) && ok;
        }
    }
    // An empty name means the first state, which exists because an empty list has already
    // returned.
    defaultStateIndex = defaultState.empty() ? 0 : FindState(defaultState);
    if (defaultStateIndex < 0) {
        FieldScope scope(ctx, "defaultState");
        ctx.Error("layer \"" + name + "\" has no state \"" + defaultState + "\"");
        // Keeps the index within states even though the layer is rejected.
        defaultStateIndex = 0;
        ok = false;
    }
    resolved = ok;
    return ok;
}

bool FieldTraits<AnimatorControllerLayer>::Read(const nlohmann::json& j, AnimatorControllerLayer& out,
                                                ReadContext& ctx) {
    AnimatorControllerLayer layer;
    if (!detail::ReadRecord(j, &layer, typeid(AnimatorControllerLayer), ctx)) return false;
    // On failure the caller's layer keeps its old contents, since only the local copy was changed.
    if (!layer.Resolve(ctx)) return false;
    out = std::move(layer);
    return true;
}

nlohmann::json FieldTraits<AnimatorControllerLayer>::Write(const AnimatorControllerLayer& v, WriteContext& ctx) {
    return detail::WriteRecord(&v, typeid(AnimatorControllerLayer), ctx);
}

} // namespace wf
