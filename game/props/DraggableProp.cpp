#include "game/props/DraggableProp.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameEvents.h"
#include "game/core/IAction.h"
#include "game/core/IBreakable.h"

namespace wf {

void DraggableProp::Start() {
    if (Rigidbody* own = GetGameObject().GetComponent<Rigidbody>()) rb.Reset(own);
    else rb.Reset(nullptr);
    _actionAfterPick.Reset(GetGameObject().GetComponent<IAction>());
    MyDragAxis = dragAxis;
    if (!rb)
        Log::Warning("prop '", GetGameObject().GetName(),
                     "': DraggableProp has no Rigidbody on its object; the web cannot hold it");
}

Rigidbody* DraggableProp::Attach() {
    Rigidbody* body = rb.Get();
    // Nothing to hold: refused before anything runs, so no action fires for a grab that never happened.
    if (!body) return nullptr;
    body->isKinematic = false;
    if (actionOnHold.HasCalls()) actionOnHold.Invoke();
    if (IAction* action = _actionAfterPick.Get()) action->PerformAction();
    GameEvents::GrabATargetEvent.Send(true, &GetTransform());
    ChangeLayerIfCanBeChanged();
    return body;
}

void DraggableProp::Release() {
    if (Rigidbody* body = rb.Get()) {
        // The web raised both drags while it pulled.
        body->drag = 0.0f;
        body->angularDrag = ReleasedAngularDrag;
    }
    if (actionOnRelease.HasCalls()) actionOnRelease.Invoke();
    GameEvents::GrabATargetEvent.Send(false, &GetTransform());
}

void DraggableProp::ChangeLayerIfCanBeChanged() {
    // Real time: slow motion must not keep a thrown prop out of the puppets' way longer.
    Tweens::DelayedCall(layerChangingDelayForCollision, [this] { ChangeLayer(); }, /*unscaled*/ true)
        .SetTarget(*this);
}

void DraggableProp::ChangeLayer() {
    if (!toChangeLayer) return;
    const int layer = Layers::NameToLayer(ChangedLayerName);
    if (layer < 0) {
        Log::Warning("prop '", GetGameObject().GetName(), "': no layer is named \"", ChangedLayerName,
                     "\" in the project settings; it stays on layer ", GetGameObject().GetLayer());
        return;
    }
    GetGameObject().SetLayer(layer);
}

void DraggableProp::OnTriggerEnter(Collider& other) {
    const Rigidbody* body = rb.Get();
    if (!body) return;
    IBreakable* breakable = other.GetGameObject().GetComponent<IBreakable>();
    if (breakable && glm::length(body->GetVelocity()) > damagePowerForBreaking) breakable->Break();
}

} // namespace wf

// The drag constraint is level data of every grabbable; it is named here,
// with the first component that lets designers set it.
WF_ENUM(wf::Enums::DragAxis) {
    t.Value("All", wf::Enums::DragAxis::All);
    t.Value("Horizontal", wf::Enums::DragAxis::Horizontal);
    t.Value("Vertical", wf::Enums::DragAxis::Vertical);
    t.Value("Directional", wf::Enums::DragAxis::Directional);
}

WF_COMPONENT(wf::DraggableProp) {
    t.Field("toChangeLayer", &wf::DraggableProp::toChangeLayer);
    t.Field("layerChangingDelayForCollision", &wf::DraggableProp::layerChangingDelayForCollision);
    t.Field("damagePowerForBreaking", &wf::DraggableProp::damagePowerForBreaking);
    t.Field("actionOnHold", &wf::DraggableProp::actionOnHold);
    t.Field("actionOnRelease", &wf::DraggableProp::actionOnRelease);
    t.Field("dragAxis", &wf::DraggableProp::dragAxis);
    t.Field("rb", &wf::DraggableProp::rb);
    t.Method("ChangeLayerIfCanBeChanged", &wf::DraggableProp::ChangeLayerIfCanBeChanged);
}
