/*
 * Lends the hip body to a carrier and takes it back: TeleportMe makes it kinematic and returns it,
 * and ReenableAtExit stops it, holds it for ExitHold and then frees it. _release is that pending
 * freeing.
 */
#include "game/setpieces/PuppetTeleport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"

namespace wf {

void PuppetTeleport::Awake() {
    if (!hipBone) hipBone = GetGameObject().GetComponent<Rigidbody>();
}

void PuppetTeleport::OnDestroy() { _release.Kill(); }

Rigidbody* PuppetTeleport::TeleportMe() {
    Rigidbody* hip = hipBone.Get();
    if (!hip) {
        Log::Warning("'", GetGameObject().GetName(), "': PuppetTeleport.hipBone is not set; nothing to carry");
        return nullptr;
    }
    // A carry begun before the last exit's hold ended keeps the hips kinematic.
    _release.Kill();
    // Kinematic, so that physics does not pull against whoever moves it.
    hip->isKinematic = true;
    return hip;
}

void PuppetTeleport::ReenableAtExit() {
    Rigidbody* hip = hipBone.Get();
    if (!hip) return;
    // Cleared so that the body starts from rest when the hold ends.
    hip->SetVelocity(Vec3(0.0f));
    hip->SetAngularVelocity(Vec3(0.0f));
    hip->isKinematic = true;
    _release.Kill();
    // Real time, so slow motion does not lengthen the hold.
    _release = Tweens::DelayedCall(ExitHold, [this] {
                   if (Rigidbody* h = hipBone.Get()) h->isKinematic = false;
               }, /*unscaled*/ true).SetTarget(*this);
}

} // namespace wf

WF_COMPONENT(wf::PuppetTeleport) { t.Field("hipBone", &wf::PuppetTeleport::hipBone); }
