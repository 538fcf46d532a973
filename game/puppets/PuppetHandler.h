#pragma once
// The one controller of a puppet's ragdoll state, on the object whose
// transform carries the whole puppet. It makes the puppet go limp when it is
// grabbed, recover its pins after a release (a ramp over weightSettingDelay),
// break it for good when it dies, and throw it by impulses on the hips. Every
// body part (DraggableProfile) and every other system learns of grabs,
// recoveries and deaths through the event bus, never by asking.
//
// Invariants: _isKilled is set by the first break and never cleared, so a
// puppet breaks and sends BrokeARagDoll at most once; at most one recovery
// ramp runs at a time, and going limp or breaking stops it and the pending
// parent move;
// _pinWeight is the designer's pin weight, captured once, before any change
// this handler makes to the ragdoll.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/DesignerEvent.h"

namespace wf {

class ActiveRagdoll;
class Animator;
class CharacterExpression;
class IAction;
class Material;
class Rigidbody;
class SkinnedMeshRenderer;
class Transform;

class PuppetHandler : public Component {
public:
    // Names the engine's delayed calls and routines use.
    static constexpr const char* PlaceTheParentAtHipPosName = "PlaceTheParentAtHipPos";
    static constexpr const char* AdjustTheChestBoneName = "AdjustTheChestBone";
    static constexpr const char* SetWeightToNormalName = "SetWeightToNormal_CO";
    static constexpr const char* GetUpLaterName = "GetUpLater";
    // Seconds after a break before the chest is welded onto the spine.
    static constexpr float ChestWeldDelay = 0.1f;
    // Metres: the blast of a break on the hips reaches this far.
    static constexpr float BreakBlastRadius = 5.0f;
    // Metres the blast centre is lowered, so the hips are thrown upwards.
    static constexpr float BreakBlastUpwardsModifier = 1.0f;
    // Metres: how far below the hips the ground is looked for when the parent
    // follows them, and how far above the parent its own ground may be found.
    static constexpr float GroundProbeLength = 50.0f;
    static constexpr float GroundProbeLift = 0.3f;
    // Metres between the spots two living puppets stand on: a puppet getting
    // up closer to another stands aside along x.
    static constexpr float StandingGap = 0.75f;
    // What heavy bodies put in place of the designer's throwing multiplier.
    static constexpr float HeavyThrowingForceMultiplier = 100.0f;

    // Designer-set.
    // The object the ragdoll root hangs under; moved under the hips (along x,
    // and to the height of the ground below them) after each release when
    // changeParent is set.
    Ref<Transform> parentObject;
    bool changeParent = false;
    // Drives the target skeleton; off while held and once broken.
    Ref<Animator> puppetAnim;
    // The hip muscle's body: every throw pushes it.
    Ref<Rigidbody> hipBone;
    Ref<ActiveRagdoll> activeRagdoll;
    Ref<CharacterExpression> characterExpression;
    // Both take deadMat at the break (they may be the same renderer).
    Ref<SkinnedMeshRenderer> bodyMesh;
    Ref<SkinnedMeshRenderer> headMesh;
    // Positions in the ragdoll's muscle list.
    int chestBoneIndex = 0;
    int spineBoneIndex = 0;
    AssetRef<Material> deadMat;
    // Seconds the pin weight takes to come back after a release.
    float weightSettingDelay = 0;
    // Seconds of the dead-to-alive blend after a release; half of it delays
    // the parent move.
    float blendTimeForSwitchingState = 0;
    // Newton-seconds of a break's push; the base of every throw.
    float breakingForce = 0;
    // Throws push with breakingForce times this.
    float throwingForceMultiplier = 0;
    // Other puppets look here while this one is held.
    Ref<Transform> lookingTargetForOtherPuppets;
    DesignerEvent holdingAction;
    DesignerEvent releasingAction;
    DesignerEvent weightResettingAction;
    DesignerEvent OnCollisionWithPropEnter;
    DesignerEvent OnCollisionWithPropExit;
    // Recovery brings the alive state back but never the pin weight.
    bool dontSetTheWeightBack = false;
    // Seconds a puppet knocked down by a hard hit stays limp before its
    // recovery ramp begins: long enough to be grabbed again on the ground.
    float knockDownTime = 1.5f;
    // Metres, in the spine bone's space: where the chest sits once welded
    // onto the spine after a break. A puppet that should keep its shape in
    // death sets its chest's rest offset from the spine here.
    Vec3 chestWeldPosition{0.0f, 0.00545f, 0.0f};

    void Start() override;
    void OnDestroy() override;

    // Go limp: pins and alive state drop at once. Answered by a killed puppet too.
    void SetWeightToZero();
    // Start recovering; ignored once killed.
    void SetWeightBackToNormal();
    // The timed recovery; started by its name.
    Routine SetWeightToNormal_CO();

    // The puppet dies. changeMat is not read: the dead look applies either
    // way and the push is a blast on the hips.
    void BreakThePuppet(bool changeMat);
    // The same death with every muscle pushed along its own up axis.
    void BreakThePuppet(Transform* forceTransform);
    void ApplyExplosiveForceOnAllMuscles(Transform* targetTransform);
    void AdjustTheChestBone();
    void PlaceTheParentAtHipPos();
    // `spot`, or the nearest spot along x at least StandingGap from where
    // every other living puppet of the level stands.
    Vec3 ClearOfOtherPuppets(Vec3 spot) const;
    // A hard hit that did not kill: for the next knockDownTime seconds of
    // game time the puppet stays limp; a recovery under way goes back to
    // limp, and a release in that time recovers only when it is over.
    void KnockDown();

    // direction is not normalised: its length scales the throw.
    void ThrowInASpecificDirection(const Vec3& direction);
    void ThrowForward();
    void ThrowTowards(Transform* target);

    void ActivateAnimator();
    void DeactivateAnimator();
    void OnPropCollisionEnter();
    void OnPropCollisionExit();

    // Adds / removes DeactivateAnimator on holdingAction.
    void Register();
    void Unregister();

    bool IsKilled() const { return _isKilled; }
    float GetNormalPinWeight() const { return _pinWeight; }
    float GetThrowingForce() const { return breakingForce * throwingForceMultiplier; }

private:
    // The first-active capture; also run by the first operation that comes
    // before Start, so the designer's pin weight is never taken after a change.
    void Initialise();
    // The steps both forms of a break share, before and after their push;
    // BeginBreak is false for a puppet already killed.
    bool BeginBreak();
    void FinishBreak();
    void Throw(const Vec3& impulse);
    // Waits out a knock-down, then recovers.
    Routine GetUpLater();
    void SetPin(float weight);
    // Logs a missing required reference once per field.
    bool Require(bool present, const char* field, unsigned bit);
    bool CheckMuscleIndex(int index, const char* field);

    float _pinWeight = 0; // 0..1
    bool _isKilled = false;
    double _downUntil = -1.0; // game seconds: a knocked-down puppet gets up then
    bool _recovering = false; // the recovery ramp (or its start) is under way
    Ref<IAction> _killingAction;
    bool _initialised = false;
    bool _registered = false;
    unsigned _reported = 0; // one bit per required field already logged as missing
};

} // namespace wf
