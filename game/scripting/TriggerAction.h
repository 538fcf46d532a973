#pragma once
// Fires its event when something the web can grab (an IDraggable: a puppet
// part or a prop) enters its trigger volume or touches it; once, unless
// isInfinite. A body that is not draggable leaves it armed.
#include "engine/core/Component.h"
#include "engine/reflect/DesignerEvent.h"
#include "game/core/IAction.h"

namespace wf {

class GameObject;

class TriggerAction : public Component, public IAction {
public:
    // ---- designer-set ----
    DesignerEvent actionToPerform;
    bool isInfinite = false;

    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;
    // Invokes the event whatever the once-flag says, and leaves the flag alone.
    void PerformAction() override;

    bool HasTriggered() const { return _hasTriggerdAction; }

private:
    void Arrive(GameObject* other);

    bool _hasTriggerdAction = false;
};

} // namespace wf
