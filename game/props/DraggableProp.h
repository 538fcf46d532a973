#pragma once
// A prop the web can grab and fling (IDraggable). Every grab frees its body,
// runs the designer's hold actions and the prop's own IAction, and tells the
// puppets to look at it; every release tells them to look away. A prop that
// flies into a breakable faster than damagePowerForBreaking breaks it.
//
// Invariants: a prop never refuses a grab once it has a body; it is never
// made kinematic again; the move to "Ragdoll" is never undone.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/DesignerEvent.h"
#include "game/core/IDraggable.h"

namespace wf {

class Collider;
class IAction;
class Rigidbody;

class DraggableProp : public Component, public IDraggable {
public:
    static constexpr const char* ChangedLayerName = "Ragdoll";
    // The angular drag a free prop flies with (per second).
    static constexpr float ReleasedAngularDrag = 0.05f;

    // Designer-set.
    bool toChangeLayer = false;
    float layerChangingDelayForCollision = 0; // seconds of real time
    float damagePowerForBreaking = 0;          // metres per second
    DesignerEvent actionOnHold;
    DesignerEvent actionOnRelease;
    Enums::DragAxis dragAxis = Enums::DragAxis::All;
    // Replaced, when first active, by the body on the prop's own object.
    Ref<Rigidbody> rb;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    // IDraggable
    Enums::DragAxis GetMyDragAxis() const override { return MyDragAxis; }
    Rigidbody* Attach() override;
    void Release() override;
    void ShowAttachedRope(bool, RopeType) override {}
    void OnPuppetCollisionEnter() override {}
    void OnPuppetCollisionExit() override {}

    // Schedules the move to "Ragdoll" (when toChangeLayer) on its own.
    void ChangeLayerIfCanBeChanged();
    Rigidbody* MyRigidBody() const { return rb.Get(); }

    Enums::DragAxis MyDragAxis = Enums::DragAxis::All;

private:
    void ChangeLayer();

    Ref<IAction> _actionAfterPick;
};

} // namespace wf
