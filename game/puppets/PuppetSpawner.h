#pragma once
// A puppet in level data: placed where its feet stand, it builds the whole
// puppet on its own object when the level is made (skeleton, ragdoll, body,
// face, grabbable parts and handler), with the designer's settings. Levels
// name puppets this way instead of spelling out twelve muscles each.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace wf {

class PuppetSpawner : public Component {
public:
    // Designer-set; see PuppetOptions for what each does.
    Color shirt{0.16f, 0.42f, 0.95f, 1};
    Color pants{0.14f, 0.16f, 0.32f, 1};
    float pinWeight = 1.0f;
    float weightSettingDelay = 1.5f;         // seconds
    float blendTimeForSwitchingState = 0.5f; // seconds
    float breakingForce = 15.0f;             // newton-seconds
    float throwingForceMultiplier = 10.0f;
    float damagingValueForOtherPuppets = 6.0f; // metres per second
    bool changeParent = true;
    std::string animatorController = "Animations/Puppet";

    void Awake() override;
    bool HasBuilt() const { return _built; }

private:
    bool _built = false;
};

} // namespace wf
