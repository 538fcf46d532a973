/*
 * Handles a body entering the trigger in one pass: find its ITeleportable, check the once-flag,
 * invoke extraAction, then take the body from TeleportMe and tween it to the exit. The tween's
 * completion calls ReenableAtExit, the counterpart of TeleportMe.
 */
#include "game/scripting/TeleportAction.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"
#include "game/core/ITeleportable.h"

namespace wf {

void TeleportAction::OnTriggerEnter(Collider& other) {
    ITeleportable* teleportable = other.GetGameObject().GetComponent<ITeleportable>();
    if (!teleportable) return;
    // Tested after the interface check, so a body that cannot teleport does not use up the single
    // go.
    if (_hasTriggerdAction && !keepTeleporting) return;
    _hasTriggerdAction = true;
    if (extraAction.HasCalls()) extraAction.Invoke();

    Transform* exit = exitPos.Get();
    if (!exit) {
        Log::Warning("'", GetGameObject().GetName(), "': TeleportAction.exitPos is not set; nothing is carried");
        return;
    }
    Rigidbody* body = teleportable->TeleportMe();
    // Null means the teleportable has no body to offer, so there is nothing to move or hand back.
    if (!body) return;
    // The teleportable is a component (that is how it was found); hold it by
    // a weak handle so a body destroyed in transit is not handed back.
    Ref<Component> carried(dynamic_cast<Component*>(teleportable));
    Tweens::Move(body->GetTransform(), exit->GetPosition(), teleportingDelay)
        .SetEase(Ease::Linear)
        .OnComplete([carried] {
            // dynamic_cast of a null pointer gives null, so this one test also covers a
            // teleportable destroyed on the way.
            if (auto* t = dynamic_cast<ITeleportable*>(carried.Get())) t->ReenableAtExit();
        });
}

void TeleportAction::PerformAction() {
    if (extraAction.HasCalls()) extraAction.Invoke();
}

} // namespace wf

WF_COMPONENT(wf::TeleportAction) {
    t.Field("exitPos", &wf::TeleportAction::exitPos);
    t.Field("teleportingDelay", &wf::TeleportAction::teleportingDelay);
    t.Field("extraAction", &wf::TeleportAction::extraAction);
    t.Field("keepTeleporting", &wf::TeleportAction::keepTeleporting);
    t.Method("PerformAction", &wf::TeleportAction::PerformAction);
}
