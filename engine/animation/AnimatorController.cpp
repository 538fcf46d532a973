/*
 * Registers the controller's one data field and answers trigger queries by walking its transitions
 * afresh on each call, so no cached list can go stale.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>

#include "engine/reflect/Reflect.h"

WF_DATA_ASSET(wf::AnimatorController) { t.Field("layers", &wf::AnimatorController::layers); }

namespace wf {
namespace {

// Visits a layer's anyState list before its states' own transitions, and has no early exit.
template <class F> void ForEachTransition(const AnimatorController& c, F&& f) {
    for (const AnimatorControllerLayer& layer : c.layers) {
        for (const AnimatorTransition& t : layer.anyState) f(t);
        for (const AnimatorState& s : layer.states)
            for (const AnimatorTransition& t : s.transitions) f(t);
    }
}

} // namespace

std::vector<int> AnimatorController::GetTriggerIds() const {
    std::vector<int> ids;
    ForEachTransition(*this, [&](const AnimatorTransition& t) {
        // The linear search keeps ids in the order first met.
        if (t.HasTrigger() && std::find(ids.begin(), ids.end(), t.triggerId) == ids.end()) ids.push_back(t.triggerId);
    });
    return ids;
}

const std::string* AnimatorController::FindTriggerName(int triggerId) const {
    const std::string* found = nullptr;
    ForEachTransition(*this, [&](const AnimatorTransition& t) {
        // The walk cannot stop, so !found keeps the first match. The pointer aims into layers and
        // dangles once that transition is destroyed or moved.
        if (!found && t.HasTrigger() && t.triggerId == triggerId) found = &t.trigger;
    });
    return found;
}

std::string AnimatorController::Describe() const {
    return GetResourcePath().empty() ? std::string("(a controller made in code)") : "\"" + GetResourcePath() + "\"";
}

} // namespace wf
