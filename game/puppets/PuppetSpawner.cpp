#include "game/puppets/PuppetSpawner.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "game/puppets/PuppetBuilder.h"

namespace wf {

void PuppetSpawner::Awake() {
    if (_built) return;
    _built = true;
    PuppetOptions options;
    Transform& t = GetTransform();
    options.position = t.GetPosition();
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
    PuppetBuilder::Build(GetGameObject(), options);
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
}
