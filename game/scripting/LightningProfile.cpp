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
#include "game/puppets/CharacterExpression.h"
#include "game/puppets/PuppetHandler.h"

namespace wf {

void LightningProfile::ShockThePuppet() {
    if (Animator* a = anim.Get()) a->SetEnabled(false);
    GameEvents::GrabATargetEvent.Send(true, vibratingTransform.Get());

    if (SkinnedMeshRenderer* mesh = meshToStrike.Get()) {
        std::vector<std::shared_ptr<Material>> materials;
        materials.push_back(mesh->GetSharedMaterial());
        materials.push_back(lightningMaterial.Shared());
        mesh->SetSharedMaterials(std::move(materials));
    }
    if (CharacterExpression* face = expressions.Get())
        face->PlayAnExpression(CharacterExpression::ExpressionType::Scream);
    if (SkinnedMeshRenderer* mesh = meshToStrike.Get(); mesh && mesh->GetMaterialCount() > 0) {
        Material* first = &mesh->GetMaterial(0);
        Tweens::To(Ref<Object>(mesh), [first] { return first->GetColor(); },
                   [first](Color c) { first->SetColor(c); }, colorToTurnInto, duration);
    }

    Ref<PuppetHandler> puppet = puppetToStrike;
    auto strike = [puppet] {
        if (PuppetHandler* p = puppet.Get()) p->BreakThePuppet(false);
    };
    _striking = true;
    if (Transform* shaking = vibratingTransform.Get()) {
        Tweens::ShakeRotation(*shaking, duration, strength, vibrations, randomness, /*fadeOut*/ true)
            .OnComplete(strike);
    } else {
        Log::Warning("'", GetGameObject().GetName(), "': LightningProfile.vibratingTransform is not set; no shake");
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
