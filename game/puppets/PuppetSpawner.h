#pragma once
// A puppet in level data: placed where its feet stand, it builds the whole
// puppet on its own object when the level is made (skeleton, ragdoll, body,
// face, grabbable parts and handler), with the designer's settings. Levels
// name puppets this way instead of spelling out twelve muscles each.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/LayerMask.h"

namespace wf {

struct BuiltPuppet;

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
    // Head tracking: a HeadRotator on the animator's object, with these settings.
    bool headTracking = false;
    bool forceLookAt = false;
    bool dontLook = false;
    // Ground detection: a GroundDetection whose probe hangs below the hips,
    // groundProbeDrop metres down, groundProbeRadius metres wide.
    bool groundDetection = false;
    LayerMask groundLayers;
    float groundProbeDrop = 0.72f;
    float groundProbeRadius = 0.3f;

    void Awake() override;
    // A level built ahead builds its puppets ahead too.
    void PrepareAhead() override { Build(); }
    bool HasBuilt() const { return _built; }

private:
    void Build();
    void AddPosture(const BuiltPuppet& built);

    bool _built = false;
};

} // namespace wf
