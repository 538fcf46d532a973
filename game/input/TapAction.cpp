/*
 * Forwards PerformAction to a designer-set event, skips the invoke while nothing is attached to
 * it, and registers both by name.
 */
#include "game/input/TapAction.h"

#include "engine/reflect/Reflect.h"

namespace wf {

void TapAction::PerformAction() {
    if (actionToPerform.HasCalls()) actionToPerform.Invoke();
}

} // namespace wf

WF_COMPONENT(wf::TapAction) {
    t.Field("actionToPerform", &wf::TapAction::actionToPerform);
    t.Method("PerformAction", &wf::TapAction::PerformAction);
}
