#pragma once
// A portal's entry: carries a teleportable body (ITeleportable) that enters
// its trigger volume to where the exit was at that moment, over
// teleportingDelay seconds, and hands it back to physics there. Only the
// first body, unless keepTeleporting; each carry keeps its own body.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/DesignerEvent.h"
#include "game/core/IAction.h"

namespace wf {

class Transform;

class TeleportAction : public Component, public IAction {
public:
    // ---- designer-set ----
    Ref<Transform> exitPos;
    float teleportingDelay = 0.0f; // seconds of travel
    DesignerEvent extraAction;
    bool keepTeleporting = false;

    void OnTriggerEnter(Collider& other) override;
    // Invokes extraAction only; carries nothing.
    void PerformAction() override;

private:
    bool _hasTriggerdAction = false;
};

} // namespace wf
