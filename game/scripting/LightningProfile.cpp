/*
 * Plays a strike on one puppet in two stages: an immediate one that stops its animator, changes
 * its look and face and starts the tweens, and a delayed one that breaks it. Trigger entries only
 * record a candidate puppet; ShockThePuppet decides whom to strike and starts everything. The
 * parts are resolved once at that moment, and a missing part skips just its own effect.
 */
#include "game/scripting/LightningProfile.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameEvents.h"
#include "engine/physics/Collider.h"
#include "game/puppets/CharacterExpression.h"
#include "game/puppets/DraggableProfile.h"
#include "game/puppets/PuppetHandler.h"

namespace wf {

// Parts without a puppet leave the record alone. Leaving the volume does not clear it, so the last
// puppet stays the candidate until another one enters.
void LightningProfile::OnTriggerEnter(Collider& other) {
    if (auto* part = other.GetGameObject().GetComponent<DraggableProfile>())
        if (PuppetHandler* puppet = part->GetMyPuppet()) _lastEntered = puppet;
}

void LightningProfile::ShockThePuppet() {
    PuppetHandler* target = puppetToStrike ? puppetToStrike.Get() : _lastEntered.Get();
    // Each part falls back on its own: the designer's reference first, then the target puppet's
    // part, then null. A strike can therefore mix designer-set parts with those of the puppet.
    SkinnedMeshRenderer* mesh = meshToStrike ? meshToStrike.Get() : target ? target->bodyMesh.Get() : nullptr;
    Animator* animator = anim ? anim.Get() : target ? target->puppetAnim.Get() : nullptr;
    CharacterExpression* face = expressions ? expressions.Get() : target ? target->characterExpression.Get() : nullptr;
    Transform* shaking = vibratingTransform ? vibratingTransform.Get() : target ? &target->GetTransform() : nullptr;

    if (animator) animator->SetEnabled(false);
    // Sent even when nothing was found to shake, in which case the second argument is null.
    GameEvents::GrabATargetEvent.Send(true, shaking);
    if (mesh) {
        std::vector<std::shared_ptr<Material>> materials;
        // The present material stays first and the lightning material goes second, so the colour
        // tween below, which works on index 0, tints the puppet's own material.
        materials.push_back(mesh->GetSharedMaterial());
        materials.push_back(lightningMaterial.Shared());
        mesh->SetSharedMaterials(std::move(materials));
    }
    if (face) face->PlayAnExpression(CharacterExpression::ExpressionType::Scream);
    if (mesh && mesh->GetMaterialCount() > 0) {
        // Through the renderer at every step: its first material may be
        // replaced meanwhile (the puppet's own dead look at the break).
        Tweens::To(Ref<Object>(mesh), [mesh] { return mesh->GetMaterial(0).GetColor(); },
                   [mesh](Color c) { mesh->GetMaterial(0).SetColor(c); }, colorToTurnInto, duration);
    }

    // Held as a Ref because the puppet may be destroyed during the shake; the strike then does
    // nothing.
    Ref<PuppetHandler> puppet(target);
    auto strike = [puppet] {
        if (PuppetHandler* p = puppet.Get()) p->BreakThePuppet(false);
    };
    _striking = true;
    if (shaking) {
        Tweens::ShakeRotation(*shaking, duration, strength, vibrations, randomness, /*fadeOut*/ true).OnComplete(strike);
    } else {
        Log::Warning("'", GetGameObject().GetName(), "': LightningProfile has nothing to shake; it strikes after ",
                     duration, " s");
        // Without a shake there is no completion to wait for, so a plain delay of the same length
        // keeps the break on time.
        Tweens::DelayedCall(duration, strike).SetTarget(*this);
    }
}

} // namespace wf

WF_COMPONENT(wf::LightningProfile) {
    t.Field("meshToStrike", &wf::LightningProfile::meshToStrike);
    t.Field("anim", &wf::LightningProfile::anim);
    t.Field("lightningMaterial", &wf::LightningProfile::lightningMaterial);
    t.Field("puppetToStrike", &wf::LightningProfile::puppetToStrike);
    t.Field("expressions", &wf::LightningProfile::expressions);
    t.Field("colorToTurnInto", &wf::LightningProfile::colorToTurnInto);
    t.Field("vibratingTransform", &wf::LightningProfile::vibratingTransform);
    t.Field("duration", &wf::LightningProfile::duration);
    t.Field("strength", &wf::LightningProfile::strength);
    t.Field("randomness", &wf::LightningProfile::randomness);
    t.Field("vibrations", &wf::LightningProfile::vibrations);
    t.Method("ShockThePuppet", &wf::LightningProfile::ShockThePuppet);
}
