/*
 * Forwards PerformAction to a designer event, doing nothing when no calls are bound to it.
 */
#include "game/scripting/SimpleAction.h"

#include "engine/reflect/Reflect.h"

namespace wf {

void SimpleAction::PerformAction() {
    if (actionToPerform.HasCalls()) actionToPerform.Invoke();
}

} // namespace wf

WF_COMPONENT(wf::SimpleAction) {
    t.Field("actionToPerform", &wf::SimpleAction::actionToPerform);
    t.Method("PerformAction", &wf::SimpleAction::PerformAction);
}
