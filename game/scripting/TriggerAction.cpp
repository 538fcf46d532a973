/*
 * Funnels trigger and collision entries into Arrive, which filters them and invokes the event;
 * PerformAction reaches the same event past the filter.
 */
#include "game/scripting/TriggerAction.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/reflect/Reflect.h"
#include "game/core/IDraggable.h"

namespace wf {

void TriggerAction::OnTriggerEnter(Collider& other) { Arrive(&other.GetGameObject()); }

void TriggerAction::OnCollisionEnter(const Collision& collision) { Arrive(collision.GetGameObject()); }

void TriggerAction::Arrive(GameObject* other) {
    if (!other || !other->GetComponent<IDraggable>()) return;
    if (_hasTriggerdAction && !isInfinite) return;
    // Set before the event runs, so an arrival that the event itself causes does not fire it a
    // second time unless isInfinite.
    _hasTriggerdAction = true;
    if (actionToPerform.HasCalls()) actionToPerform.Invoke();
}

void TriggerAction::PerformAction() {
    if (actionToPerform.HasCalls()) actionToPerform.Invoke();
}

} // namespace wf

WF_COMPONENT(wf::TriggerAction) {
    t.Field("actionToPerform", &wf::TriggerAction::actionToPerform);
    t.Field("isInfinite", &wf::TriggerAction::isInfinite);
    t.Method("PerformAction", &wf::TriggerAction::PerformAction);
}
