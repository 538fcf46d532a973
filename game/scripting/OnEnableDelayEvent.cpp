/*
 * Schedules a designer event through a named timer, started by enabling the object or by calling
 * InvokeWithDelay.
 */
#include "game/scripting/OnEnableDelayEvent.h"

#include "engine/reflect/Reflect.h"

namespace wf {

void OnEnableDelayEvent::OnEnable() { InvokeWithDelay(); }

// The name must match the one given to Invoke, or the pending call would not be cancelled.
void OnEnableDelayEvent::OnDisable() { CancelInvoke("InvokeEvent"); }

void OnEnableDelayEvent::InvokeWithDelay() { Invoke("InvokeEvent", delayTimeForEventInvoke); }

// Called directly, this fires at once and leaves a pending timer running.
void OnEnableDelayEvent::InvokeEvent() {
    if (onEnableDelayEvent.HasCalls()) onEnableDelayEvent.Invoke();
}

} // namespace wf

WF_COMPONENT(wf::OnEnableDelayEvent) {
    t.Field("onEnableDelayEvent", &wf::OnEnableDelayEvent::onEnableDelayEvent);
    t.Field("delayTimeForEventInvoke", &wf::OnEnableDelayEvent::delayTimeForEventInvoke);
    t.Method("InvokeWithDelay", &wf::OnEnableDelayEvent::InvokeWithDelay);
    t.Method("InvokeEvent", &wf::OnEnableDelayEvent::InvokeEvent);
}
