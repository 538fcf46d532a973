/*
 * Copies the level's settings into a PuppetOptions, has PuppetBuilder make the puppet on this
 * object, then adds head tracking and ground detection where they are asked for. Awake and
 * PrepareAhead both lead to the same Build, and whichever comes first does the work. The optional
 * parts come last because they attach to the animator, face, ragdoll and handler that the builder
 * hands back. Settings must be in place before that first build, since nothing here reads them
 * again.
 */
#include "game/puppets/PuppetSpawner.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "game/puppets/PuppetBuilder.h"
#include "engine/animation/Animator.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "game/puppets/CharacterExpression.h"
#include "game/puppets/GroundDetection.h"
#include "game/puppets/HeadRotator.h"
#include "game/puppets/PuppetHandler.h"

namespace wf {

void PuppetSpawner::Awake() { Build(); }

void PuppetSpawner::Build() {
    // A puppet prepared ahead may still get its Awake; without this return a second puppet would
    // be built on the same object.
    if (_built) return;
    _built = true;
    PuppetOptions options;
    Transform& t = GetTransform();
    options.position = t.GetPosition();
    // Only the turn about Y is passed on: an object at (10, 90, 0) gives a puppet facing 90, its
    // pitch dropped.
    options.facing = t.GetEulerAngles().y;
    options.look.shirt = shirt;
    options.look.pants = pants;
    options.pinWeight = pinWeight;
    options.weightSettingDelay = weightSettingDelay;
    options.blendTimeForSwitchingState = blendTimeForSwitchingState;
    options.breakingForce = breakingForce;
    options.throwingForceMultiplier = throwingForceMultiplier;
    options.damagingValueForOtherPuppets = damagingValueForOtherPuppets;
    options.changeParent = changeParent;
    options.animatorController = animatorController;
    AddPosture(PuppetBuilder::Build(GetGameObject(), options));
}

void PuppetSpawner::AddPosture(const BuiltPuppet& built) {
    // Without an animator there is no object to carry the HeadRotator, so tracking is skipped
    // without a warning.
    if (headTracking && built.animator) {
        HeadRotator& head = built.animator->GetGameObject().AddComponent<HeadRotator>();
        head.forceLookAt = forceLookAt;
        head.dontLook = dontLook;
        head.characterExpression.Reset(built.face);
    }
    // The empty check guards the front() calls below, which need at least one muscle.
    if (groundDetection && built.ragdoll && !built.ragdoll->GetMuscles().empty()) {
        GameObject& probe = GameObject::Create("GroundProbe", built.ragdoll->GetMuscles().front().GetBone());
        // The offset is in the bone's space, so the probe swings with the hips when they tip. With
        // the pelvis standing at 0.88 m, the default drop of 0.72 puts it 0.16 m above the soles,
        // and a reach of 0.3 goes 0.14 m below them.
        probe.GetTransform().SetLocalPosition({0.0f, -groundProbeDrop, 0.0f});
        GroundDetection& ground = GetGameObject().AddComponent<GroundDetection>();
        ground.detectionTransform.Reset(&probe.GetTransform());
        ground.puppetHandler.Reset(built.handler);
        ground.detectionLayer = groundLayers;
        ground.detectionDistance = groundProbeRadius;
    }
}

} // namespace wf

WF_COMPONENT(wf::PuppetSpawner) {
    t.Field("shirt", &wf::PuppetSpawner::shirt);
    t.Field("pants", &wf::PuppetSpawner::pants);
    t.Field("pinWeight", &wf::PuppetSpawner::pinWeight);
    t.Field("weightSettingDelay", &wf::PuppetSpawner::weightSettingDelay);
    t.Field("blendTimeForSwitchingState", &wf::PuppetSpawner::blendTimeForSwitchingState);
    t.Field("breakingForce", &wf::PuppetSpawner::breakingForce);
    t.Field("throwingForceMultiplier", &wf::PuppetSpawner::throwingForceMultiplier);
    t.Field("damagingValueForOtherPuppets", &wf::PuppetSpawner::damagingValueForOtherPuppets);
    t.Field("changeParent", &wf::PuppetSpawner::changeParent);
    t.Field("animatorController", &wf::PuppetSpawner::animatorController);
    t.Field("headTracking", &wf::PuppetSpawner::headTracking);
    t.Field("forceLookAt", &wf::PuppetSpawner::forceLookAt);
    t.Field("dontLook", &wf::PuppetSpawner::dontLook);
    t.Field("groundDetection", &wf::PuppetSpawner::groundDetection);
    t.Field("groundLayers", &wf::PuppetSpawner::groundLayers);
    t.Field("groundProbeDrop", &wf::PuppetSpawner::groundProbeDrop);
    t.Field("groundProbeRadius", &wf::PuppetSpawner::groundProbeRadius);
}
