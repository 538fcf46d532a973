/*
 * Turns trigger entries into a designer event, with a flag that blocks repeats unless infinite
 * mode is on.
 */
#include "game/scripting/SimpleTrigger.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"

namespace wf {

void SimpleTrigger::OnTriggerEnter(Collider&) {
    if (_isTriggered && !_isInfinite) return;
    Log::Info("On Trigger Enter");
    if (_actionToTrigger.HasCalls()) _actionToTrigger.Invoke();
    // Set in infinite mode too, so switching that mode off later blocks the next entry.
    _isTriggered = true;
}

} // namespace wf

WF_COMPONENT(wf::SimpleTrigger) {
    t.Field("_actionToTrigger", &wf::SimpleTrigger::_actionToTrigger);
    t.Field("_isInfinite", &wf::SimpleTrigger::_isInfinite);
    t.Method("SetIsTriggered", &wf::SimpleTrigger::SetIsTriggered);
    t.Method("SetIsInfinite", &wf::SimpleTrigger::SetIsInfinite);
}
