/*
 * Lends a puppet's hip body to a portal as kinematic and gives it back to physics after a short
 * settle. TeleportMe and ReenableAtExit share the _settle timer, so a new teleport can cancel an
 * earlier hand-back.
 */
#include "game/scripting/PuppetTeleport.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"

namespace wf {

void PuppetTeleport::Awake() {
    if (!hipBone) hipBone = GetGameObject().GetComponent<Rigidbody>();
}

void PuppetTeleport::OnDestroy() { _settle.Kill(); }

Rigidbody* PuppetTeleport::TeleportMe() {
    Rigidbody* body = hipBone.Get();
    // Null tells the caller that there is no body to carry.
    if (!body) return nullptr;
    // A second portal reached before the last hand-back: stay carried.
    _settle.Kill();
    body->isKinematic = true;
    return body;
}

void PuppetTeleport::ReenableAtExit() {
    Rigidbody* body = hipBone.Get();
    if (!body) return;
    body->SetVelocity(Vec3(0.0f));
    body->SetAngularVelocity(Vec3(0.0f));
    body->isKinematic = true;
    Ref<Rigidbody> hips = hipBone;
    // Unscaled time keeps the settle equally long in slow motion, and the Ref covers a body
    // destroyed meanwhile.
    _settle = Tweens::DelayedCall(SettleSeconds, [hips] {
        if (Rigidbody* b = hips.Get()) b->isKinematic = false;
    }, /*unscaled*/ true).SetTarget(*body);
}

} // namespace wf

WF_COMPONENT(wf::PuppetTeleport) {
    t.Field("hipBone", &wf::PuppetTeleport::hipBone);
}
