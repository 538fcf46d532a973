#pragma once
// One layer of a controller: a state machine whose pose is laid over the
// layers before it with `weight`, for the bones its clips animate. The first
// layer always plays at full weight. With `ikPass` the animator calls
// OnAnimatorIK(layer index) on its object's components after sampling.
// State and trigger names are resolved to indices and ids as the layer is
// read, so a typing error in a name fails the controller's load with the
// file and field, not a silent dead transition at play time.
// Invariant once resolved: state names unique and non-empty; every
// transition's destinationIndex valid; defaultStateIndex valid.
//
// Data form: {"name": "Base", "weight": 1, "ikPass": true, "defaultState": "Idle",
//             "states": [ ...AnimatorState... ], "anyState": [ ...AnimatorTransition... ]}
// "defaultState" left out: the first state.
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorState.h"
#include "engine/animation/AnimatorTransition.h"
#include "engine/reflect/FieldTraitsFwd.h"

namespace wf {

class ReadContext;

struct AnimatorControllerLayer {
    std::string name;
    float weight = 1; // 0..1
    bool ikPass = false;
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyState; // checked before the current state's own

    // Filled by Resolve.
    int defaultStateIndex = 0;
    bool resolved = false;

    // -1 when there is no such state.
    int FindState(std::string_view stateName) const;
    int FindState(int nameHash) const;

    // Resolves names to indices and ids, reporting every fault through ctx
    // (at the field being read). Layers read from data are resolved already;
    // one made in code calls this before use.
    bool Resolve(ReadContext& ctx);
};

template <> struct FieldTraits<AnimatorControllerLayer> {
    static bool Read(const nlohmann::json& j, AnimatorControllerLayer& out, ReadContext& ctx);
    static nlohmann::json Write(const AnimatorControllerLayer& v, WriteContext& ctx);
};

} // namespace wf
