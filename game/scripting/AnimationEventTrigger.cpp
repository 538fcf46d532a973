/*
 * Holds a list of designer events and invokes one by its index, as an animation event passes it
 * in. The other two methods grow the list, by one event at a time.
 */
#include "game/scripting/AnimationEventTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"

namespace wf {

void AnimationEventTrigger::InvokeAnimationEvent(int eventIndex) {
    // Negatives are tested first, because the cast would turn -1 into a huge index.
    if (eventIndex < 0 || static_cast<size_t>(eventIndex) >= animationEvents.size()) {
        Log::Warning("'", GetGameObject().GetName(), "': AnimationEventTrigger has no event ", eventIndex, " (",
                     animationEvents.size(), " in animationEvents); ignored");
        return;
    }
    const DesignerEvent& event = animationEvents[static_cast<size_t>(eventIndex)];
    if (event.HasCalls()) event.Invoke();
}

// With two events, index 2 appends one and returns it, index 7 also appends just one and returns
// that, and -3 is treated as 0. The reference points into the vector, so a later append can
// invalidate it.
DesignerEvent& AnimationEventTrigger::GetAnimationEvent(int index) {
    if (index < 0) index = 0;
    if (static_cast<size_t>(index) >= animationEvents.size()) {
        animationEvents.emplace_back();
        if (static_cast<size_t>(index) >= animationEvents.size()) return animationEvents.back();
    }
    return animationEvents[static_cast<size_t>(index)];
}

// The index is ignored: each call appends one empty event at the end.
void AnimationEventTrigger::RegisterAnimationEvent(int) { animationEvents.emplace_back(); }

} // namespace wf

WF_COMPONENT(wf::AnimationEventTrigger) {
    t.Field("animationEvents", &wf::AnimationEventTrigger::animationEvents);
    t.Method("InvokeAnimationEvent", &wf::AnimationEventTrigger::InvokeAnimationEvent);
    t.Method("RegisterAnimationEvent", &wf::AnimationEventTrigger::RegisterAnimationEvent);
}
