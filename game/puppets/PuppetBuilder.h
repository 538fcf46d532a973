#pragma once
// Assembles a whole puppet in code, as the puppet asset has it: under the
// given root, an animated target skeleton ("Target", with the puppet's
// Animator), the active ragdoll on it ("Ragdoll", muscles on the layer
// "Puppet"), the body mesh skinned to the muscles ("Body", with the face's
// expressions), a DraggableProfile on every muscle and the PuppetHandler on
// the root, which carries the whole puppet. Autoplay and level content build
// their puppets through here.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/puppets/PuppetMeshBuilder.h"

namespace wf {

class ActiveRagdoll;
class Animator;
class CharacterExpression;
class DraggableProfile;
class GameObject;
class PuppetHandler;
class SkinnedMeshRenderer;
class Transform;

struct PuppetOptions {
    // World metres: where the feet stand.
    Vec3 position{0.0f};
    // Degrees about Y: 0 faces +Z (into the screen), 180 faces the camera.
    float facing = 180.0f;
    PuppetLook look;
    // 0..1: how hard the alive puppet is pinned to its animation.
    float pinWeight = 1.0f;
    // Seconds for the pins to come back after a release.
    float weightSettingDelay = 1.5f;
    // Seconds of the limp-to-alive blend after a release.
    float blendTimeForSwitchingState = 0.5f;
    // Newton-seconds of a break's push, and the base of every throw.
    float breakingForce = 15.0f;
    // Throws push with breakingForce times this (100 with heavy bodies).
    float throwingForceMultiplier = 10.0f;
    // Metres per second: a held body part faster than this breaks the puppet it hits.
    float damagingValueForOtherPuppets = 6.0f;
    // Slide the puppet's root under its hips after each release, so it
    // recovers where it landed instead of being pulled back.
    bool changeParent = true;
    // Resource path of the animator controller; empty: no animation.
    std::string animatorController = "Animations/Puppet";
};

// What Build made, for the code that goes on with the puppet.
struct BuiltPuppet {
    PuppetHandler* handler = nullptr;
    ActiveRagdoll* ragdoll = nullptr;
    Animator* animator = nullptr;
    SkinnedMeshRenderer* mesh = nullptr;
    CharacterExpression* face = nullptr;
    // The point other puppets look at while this one is held.
    Transform* lookTarget = nullptr;
    // In muscle order.
    std::vector<DraggableProfile*> parts;

    // The part on the muscle of that name ("head", "lowerArmRight"), or nullptr.
    DraggableProfile* Part(std::string_view muscleName) const;
};

class PuppetBuilder {
public:
    // Metres above the head bone of the point other puppets look at.
    static constexpr float LookTargetHeight = 0.6f;

    // root gets the handler and is posed by the options (world pose).
    static BuiltPuppet Build(GameObject& root, const PuppetOptions& options = {});
};

} // namespace wf
