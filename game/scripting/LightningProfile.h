#pragma once
// A lightning strike on one puppet: it freezes, screams, glows and shakes,
// and breaks when the shake ends, `duration` seconds after ShockThePuppet.
// Puppets are built when their level is made, so level data often cannot
// name their parts: a strike with puppetToStrike empty takes the puppet
// whose body part last entered this object's trigger volume, and every
// other empty reference from that puppet (its body mesh, animator, face,
// and its root as the shaking transform).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reflect/AssetRef.h"

namespace wf {

class Animator;
class CharacterExpression;
class Material;
class PuppetHandler;
class SkinnedMeshRenderer;
class Transform;

class LightningProfile : public Component {
public:
    // ---- designer-set ----
    Ref<SkinnedMeshRenderer> meshToStrike;
    Ref<Animator> anim;
    AssetRef<Material> lightningMaterial;
    Ref<PuppetHandler> puppetToStrike;
    Ref<CharacterExpression> expressions;
    Color colorToTurnInto{1, 1, 1, 1};
    Ref<Transform> vibratingTransform;
    float duration = 1.0f;   // seconds
    float strength = 20.0f;  // degrees
    float randomness = 90.0f; // degrees
    int vibrations = 10;

    void OnTriggerEnter(Collider& other) override;
    void ShockThePuppet();
    bool IsStriking() const { return _striking; }

private:
    bool _striking = false;
    Ref<PuppetHandler> _lastEntered;
};

} // namespace wf
