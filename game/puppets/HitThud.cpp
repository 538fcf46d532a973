/*
 * Judges one reported contact in steps: killed puppets and soft hits drop out, a slam may then
 * knock down a limp puppet, and only after that does the cooldown decide whether sound and dust
 * follow. The result tells whether a thud was counted, not whether a knock-down was asked for.
 */
#include "game/puppets/HitThud.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/ParticleSystem.h"
#include "game/presentation/AudioManager.h"
#include "game/puppets/PuppetHandler.h"

namespace wf {

bool HitThud::OnPartHit(const Vec3& point, float speed) {
    PuppetHandler* handler = puppetHandler.Get();
    // The negated >= turns away a NaN speed as well.
    if (!handler || handler->IsKilled() || !(speed >= thudSpeed)) return false;
    // Falling over is no slam, and neither is a recovering puppet's own pins
    // yanking it home; a limp body thrown down is.
    const ActiveRagdoll* ragdoll = handler->activeRagdoll.Get();
    // Ahead of the cooldown: a slam 0.1 s after a thud still knocks the puppet down, though it
    // returns false.
    if (speed >= knockDownSpeed && ragdoll && ragdoll->GetPinWeight() <= LimpPinWeight) handler->KnockDown();
    const double now = Time::GetTime();
    if (now - _lastThud < cooldown) return false;
    _lastThud = now;
    ++_thuds;
    // The slot draws one of its numbered variants, so repeats differ.
    if (AudioManager* audio = AudioManager::Instance) audio->PlaySound(ThudSound);
    if (dustPuff) {
        auto made = Instantiate(*dustPuff, point, Quat(1, 0, 0, 0), nullptr);
        if (!made) {
            Log::Warning("puppet '", GetGameObject().GetName(), "': HitThud.dustPuff \"", dustPuff.GetPath(),
                         "\" could not be made");
            // Emptied after one failure, so the warning comes once and later hits skip the dust.
            dustPuff = {};
        } else {
            for (ParticleSystem* particles : made.Value()->GetComponentsInChildren<ParticleSystem>()) particles->Play();
            Destroy(*made.Value(), DustLifetime);
        }
    }
    return true;
}

} // namespace wf

WF_COMPONENT(wf::HitThud) {
    t.Field("puppetHandler", &wf::HitThud::puppetHandler);
    t.Field("dustPuff", &wf::HitThud::dustPuff);
    t.Field("thudSpeed", &wf::HitThud::thudSpeed);
    t.Field("cooldown", &wf::HitThud::cooldown);
    t.Field("knockDownSpeed", &wf::HitThud::knockDownSpeed);
}
