/*
 * Break() switches the prop from its intact state to loose pieces and, the first time, starts
 * everything that must happen once. From then on Update() counts game time, waits out the delay,
 * fades the pieces and finally deactivates them. _broken starts that countdown and _faded ends it,
 * so Update() does nothing before the first break or after the fade.
 */
#include "game/damage/SimpleBreakingSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/damage/Blast.h"
#include "game/damage/BlastFlash.h"
#include "game/presentation/AudioManager.h"

namespace wf {

void SimpleBreakingSystem::Break() {
    if (Collider* col = attachedCol.Get()) col->SetEnabled(false);
    // Comes before Burst(), so the pieces are no longer kinematic when they are given their
    // velocities.
    for (const Ref<Rigidbody>& piece : attachedRb)
        if (Rigidbody* body = piece.Get()) body->isKinematic = false;
    if (hidePlacementObject)
        if (GameObject* placement = placementObject.Get()) placement->SetActive(false);
    if (!_broken) {
        // Set before the event below is invoked, so its listeners already see IsBroken() as true.
        _broken = true;
        Burst();
        Blast::SpawnEffect(breakVfx, GetTransform().GetPosition(), nullptr, GetGameObject());
        if (!breakSound.empty() && AudioManager::Instance) AudioManager::Instance->PlaySoundOneShot(breakSound);
    }
    if (_onBreakingTriggered.HasCalls()) _onBreakingTriggered.Invoke();
}

void SimpleBreakingSystem::Burst() {
    // The negated comparison also turns away NaN, along with zero and negative speeds.
    if (!(piecesBurstSpeed > 0)) return;
    const Vec3 centre = GetTransform().GetPosition();
    for (const Ref<Rigidbody>& piece : attachedRb) {
        Rigidbody* body = piece.Get();
        if (!body) continue;
        Vec3 away = body->GetWorldCenterOfMass() - centre;
        // A piece below the centre counts as level with it, then gets 0.5 of lift. An offset of
        // (1, -2, 0) becomes (1, 0.5, 0), which at a burst speed of 4 adds about (3.6, 1.8, 0) to
        // the velocity.
        away.y = std::max(away.y, 0.0f) + 0.5f;
        const float len = glm::length(away);
        body->SetVelocity(body->GetVelocity() + (len > 0 ? away / len : Vec3(0, 1, 0)) * piecesBurstSpeed);
        // A little tumble reads as pieces, not a box sliding apart.
        body->SetAngularVelocity(Vec3(away.z, away.x, -away.y) * 4.0f);
    }
}

void SimpleBreakingSystem::Update() {
    if (!_broken || _faded || piecesFadeDelay < 0) return;
    _sinceBreak += Time::DeltaTime();
    if (_sinceBreak < piecesFadeDelay) return;
    // With a delay of 2 and a fade of 0.6, 2.3 s after the break gives t = 0.5 and alpha 0.5. A
    // fade time of 0 or less skips the division and hides the pieces in the first frame past the
    // delay.
    const float t = piecesFadeTime > 0 ? std::clamp((_sinceBreak - piecesFadeDelay) / piecesFadeTime, 0.0f, 1.0f) : 1.0f;
    Fade(1.0f - t);
    if (t < 1.0f) return;
    _faded = true;
    // Deactivates each piece's whole object, not just its look.
    for (const Ref<Rigidbody>& piece : attachedRb)
        if (Rigidbody* body = piece.Get()) body->GetGameObject().SetActive(false);
}

// Called on every frame of the fade with the absolute alpha, not a change from the last one. Null
// pieces are passed over, as in the other loops.
void SimpleBreakingSystem::Fade(float alpha) {
    for (const Ref<Rigidbody>& piece : attachedRb) {
        Rigidbody* body = piece.Get();
        if (!body) continue;
        for (Renderer* r : body->GetGameObject().GetComponentsInChildren<Renderer>()) BlastFlash::Fade(*r, alpha);
    }
}

} // namespace wf

WF_COMPONENT(wf::SimpleBreakingSystem) {
    t.Field("hidePlacementObject", &wf::SimpleBreakingSystem::hidePlacementObject);
    t.Field("placementObject", &wf::SimpleBreakingSystem::placementObject);
    t.Field("attachedRb", &wf::SimpleBreakingSystem::attachedRb);
    t.Field("attachedCol", &wf::SimpleBreakingSystem::attachedCol);
    t.Field("_onBreakingTriggered", &wf::SimpleBreakingSystem::_onBreakingTriggered);
    t.Field("piecesBurstSpeed", &wf::SimpleBreakingSystem::piecesBurstSpeed);
    t.Field("breakVfx", &wf::SimpleBreakingSystem::breakVfx);
    t.Field("breakSound", &wf::SimpleBreakingSystem::breakSound);
    t.Field("piecesFadeDelay", &wf::SimpleBreakingSystem::piecesFadeDelay);
    t.Field("piecesFadeTime", &wf::SimpleBreakingSystem::piecesFadeTime);
    t.Method("Break", &wf::SimpleBreakingSystem::Break);
}
