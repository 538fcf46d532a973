/*
 * Moves a puppet between limp, recovering and killed. SetWeightToZero makes it limp,
 * SetWeightBackToNormal starts the climb back, and BeginBreak ends recoveries for good by setting
 * _isKilled. A ramp routine, a get-up routine and a delayed parent move may be pending between
 * states; each is stopped by name when a transition makes it stale. _recovering marks a climb
 * under way, _downUntil holds one back after a slam, and _pinWeight is where it ends. Other code
 * follows along through GameEvents and the designer events.
 */
#include "game/puppets/PuppetHandler.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/core/Enums.h"
#include "game/core/GameEvents.h"
#include "game/core/IAction.h"
#include "game/core/PrefsHandler.h"
#include "game/presentation/AudioManager.h"
#include "game/puppets/CharacterExpression.h"

namespace wf {
namespace {

constexpr const char* DeactivateAnimatorName = "DeactivateAnimator";

// Closer than this (metres) a throw target gives no direction.
constexpr float ThrowTargetEpsilon = 0.00001f;

// One bit per required reference, so each is reported once per puppet.
enum RequiredField : unsigned {
    FieldRagdoll = 1u << 0,
    FieldHip = 1u << 1,
    FieldFace = 1u << 2,
    FieldBodyMesh = 1u << 3,
    FieldHeadMesh = 1u << 4,
    FieldDeadMat = 1u << 5,
    FieldParent = 1u << 6,
    FieldMuscles = 1u << 7,
};

// Initialising this constant installs the describer as a side effect, so events carrying a
// PuppetHandler can be described by object name. Nothing reads the variable itself. The lambda
// expects a non-null handler.
[[maybe_unused]] const bool gHandlerNamed = [] {
    EventArgDescriber<PuppetHandler> = [](const PuppetHandler* h) { return h->GetGameObject().GetName(); };
    return true;
}();

} // namespace

// Passes the answer through and warns on a field's first absence only. FieldParent is 1 << 6 = 64:
// the first missing parentObject turns _reported from 0 into 64, the next one finds the bit and
// just returns false.
bool PuppetHandler::Require(bool present, const char* field, unsigned bit) {
    if (present) return true;
    if (!(_reported & bit)) {
        _reported |= bit;
        Log::Warning("puppet '", GetGameObject().GetName(), "': PuppetHandler.", field,
                     " is not set; what needs it is skipped");
    }
    return false;
}

// Warns on every failure, unlike Require. Without a ragdoll count is 0, so no index passes and the
// null pointer is not followed.
bool PuppetHandler::CheckMuscleIndex(int index, const char* field) {
    ActiveRagdoll* ragdoll = activeRagdoll.Get();
    const int count = ragdoll ? static_cast<int>(ragdoll->GetMuscles().size()) : 0;
    if (index >= 0 && index < count && ragdoll->GetMuscles()[static_cast<size_t>(index)].body) return true;
    Log::Warning("puppet '", GetGameObject().GetName(), "': PuppetHandler.", field, " is ", index,
                 ", which names no muscle with a body (the ragdoll has ", count, "); the chest is not welded");
    return false;
}

void PuppetHandler::Start() { Initialise(); }

// Start calls this, and so do the hold, release, break and throw paths, because they may come
// before Start; the flag makes repeats return at once. It must run before the puppet goes limp:
// _pinWeight is read from the ragdoll here, and after SetPinWeight(0) it would record 0 as the
// strength to recover to.
void PuppetHandler::Initialise() {
    if (_initialised) return;
    _initialised = true;
    const std::string& name = GetGameObject().GetName();
    if (ActiveRagdoll* ragdoll = activeRagdoll.Get()) {
        _pinWeight = ragdoll->GetPinWeight();
        if (ragdoll->GetMuscles().empty())
            Log::Warning("puppet '", name, "': PuppetHandler.activeRagdoll has no muscles; breaks and throws push nothing");
    } else {
        Require(false, "activeRagdoll", FieldRagdoll);
    }
    _killingAction.Reset(GetGameObject().GetComponent<IAction>());
    // Replaces the designer's value, so the throws initialise before they work out their impulse.
    if (PrefsHandler::UseHeavyRb) throwingForceMultiplier = HeavyThrowingForceMultiplier;
    Register();

    Require(static_cast<bool>(hipBone), "hipBone", FieldHip);
    Require(static_cast<bool>(characterExpression), "characterExpression", FieldFace);
    Require(static_cast<bool>(bodyMesh), "bodyMesh", FieldBodyMesh);
    Require(static_cast<bool>(headMesh), "headMesh", FieldHeadMesh);
    Require(static_cast<bool>(deadMat), "deadMat", FieldDeadMat);
    if (changeParent) Require(static_cast<bool>(parentObject), "parentObject", FieldParent);
    // Written as a negated >= so that NaN is reported along with negative values.
    if (!(weightSettingDelay >= 0.0f))
        Log::Warning("puppet '", name, "': PuppetHandler.weightSettingDelay is ", weightSettingDelay,
                     " s; the pin weight comes back at once");
    if (!(blendTimeForSwitchingState >= 0.0f))
        Log::Warning("puppet '", name, "': PuppetHandler.blendTimeForSwitchingState is ", blendTimeForSwitchingState,
                     " s; the puppet switches to alive at once");
    if (!std::isfinite(breakingForce))
        Log::Warning("puppet '", name, "': PuppetHandler.breakingForce is ", breakingForce,
                     "; breaks and throws push nothing");
}

void PuppetHandler::OnDestroy() { Unregister(); }

// DeactivateAnimator joins the designer's own calls in holdingAction, so each hold switches the
// animator off through the event. _registered takes AddCall's result, so Unregister does nothing
// after a failed binding.
void PuppetHandler::Register() {
    if (_registered) return;
    _registered = holdingAction.AddCall(*this, DeactivateAnimatorName);
}

void PuppetHandler::Unregister() {
    if (!_registered) return;
    _registered = false;
    // Our call went in last when registering; a designer's own binding of the
    // same operation, earlier in the list, stays.
    const auto& calls = holdingAction.Calls();
    size_t ours = calls.size();
    // The test comes before the decrement: with 3 calls i runs 2, 1, 0, and an empty list skips
    // the loop. Without a match ours stays at calls.size().
    for (size_t i = calls.size(); i-- > 0;)
        if (calls[i].component.Get() == this && calls[i].method && calls[i].method->name == DeactivateAnimatorName) {
            ours = i;
            break;
        }
    if (ours == calls.size()) return;
    const TypeInfo* objectType = TypeRegistry::Instance().Find<GameObject>();
    // The list is rebuilt without our call instead of being edited. Calls on a GameObject keep
    // their target in c.object, the others in c.component, so the type decides which reference to
    // read.
    DesignerEvent kept;
    for (size_t i = 0; i < calls.size(); ++i) {
        const DesignerEvent::Call& c = calls[i];
        if (i == ours || !c.method) continue;
        // Calls whose target is gone would be skipped anyway; they are dropped.
        if (c.type == objectType) {
            if (GameObject* go = c.object.Get()) kept.AddCall(*go, c.method->name, c.argument);
        } else if (Component* target = c.component.Get()) {
            kept.AddCall(*target, c.method->name, c.argument);
        }
    }
    holdingAction = std::move(kept);
}

void PuppetHandler::SetPin(float weight) {
    if (ActiveRagdoll* ragdoll = activeRagdoll.Get()) ragdoll->SetPinWeight(weight);
}

// Pending recovery work is stopped first; otherwise the last release's ramp would raise the pins
// again, and its parent move would slide the root while the puppet is held. Killed puppets are not
// turned away here, so a caller that must not announce a hold for one checks IsKilled itself, as
// GroundDetection does.
void PuppetHandler::SetWeightToZero() {
    Initialise();
    CancelInvoke(PlaceTheParentAtHipPosName);
    StopRoutine(SetWeightToNormalName);
    StopRoutine(GetUpLaterName);
    _recovering = false;
    if (ActiveRagdoll* ragdoll = activeRagdoll.Get()) {
        // Blend time first: the switch to dead must be immediate.
        ragdoll->SetStateBlendTime(0.0f);
        ragdoll->SetPinWeight(0.0f);
        ragdoll->SetState(RagdollState::Dead);
    }
    if (CharacterExpression* face = characterExpression.Get())
        face->PlayAnExpression(CharacterExpression::ExpressionType::Scream);
    GameEvents::GrabATargetEvent.Send(true, lookingTargetForOtherPuppets.Get());
    GameEvents::StartDragEvent.Send(this, true);
    if (holdingAction.HasCalls()) holdingAction.Invoke();
}

// A killed puppet stays as it is. One still inside its knock-down time only gets a GetUpLater,
// which calls back here when the time is up. Otherwise the recovery starts, and only then do the
// release events go out, so listeners hear of a delayed release when the puppet gets up.
void PuppetHandler::SetWeightBackToNormal() {
    Initialise();
    if (_isKilled) return;
    if (Time::GetTime() < _downUntil) {
        // Knocked down before it was let go: it gets up when the time is up.
        StopRoutine(GetUpLaterName);
        StartRoutine(GetUpLater(), GetUpLaterName);
        return;
    }
    _recovering = true;
    // Negative and non-finite blends count as 0. With 0.5 s the second parent move comes after
    // 0.25 s.
    const float blend = std::max(0.0f, std::isfinite(blendTimeForSwitchingState) ? blendTimeForSwitchingState : 0.0f);
    if (changeParent) {
        // Under the hips now as well: until the parent moves, the animated
        // skeleton stands where the puppet was grabbed, and the returning pins
        // would yank the body home across the level, through whoever is in
        // the way. The move half a blend later follows where it has got to.
        PlaceTheParentAtHipPos();
        // One parent move per recovery: a second release replaces the first's.
        CancelInvoke(PlaceTheParentAtHipPosName);
        Invoke(PlaceTheParentAtHipPosName, blend * 0.5f);
    }
    if (ActiveRagdoll* ragdoll = activeRagdoll.Get()) {
        ragdoll->SetState(RagdollState::Alive);
        ragdoll->SetStateBlendTime(blend);
    }
    GameEvents::GrabATargetEvent.Send(false, lookingTargetForOtherPuppets.Get());
    // Two ramps at once would fight over the pin weight every frame and each
    // send its own end of the hold; a new release restarts the ramp instead.
    StopRoutine(SetWeightToNormalName);
    // By its registered name, as a routine of that name: what stops it is the name.
    if (std::string error; !TypeRegistry::Call(*this, SetWeightToNormalName, error))
        Log::Error("puppet '", GetGameObject().GetName(), "': the recovery could not start: ", error);
    if (CharacterExpression* face = characterExpression.Get()) face->NormalizeTheExpression();
    if (releasingAction.HasCalls()) releasingAction.Invoke();
}

// Raises the pin weight in a straight line from 0 to _pinWeight: with a delay of 1.5 s and a full
// weight of 1, 0.75 s in gives 0.5. The last pass of the loop still lies below the full weight, so
// the SetPin after it is what completes the climb.
Routine PuppetHandler::SetWeightToNormal_CO() {
    // Ending here leaves the pin weight alone and sends neither the end of the drag nor
    // weightResettingAction.
    if (dontSetTheWeightBack) {
        _recovering = false;
        co_return;
    }
    SetPin(0.0f);
    const float start = 0.0f;
    float elapsed = 0.0f;
    // A delay of 0, below 0 or NaN fails this test at once, so the division never sees 0.
    while (elapsed < weightSettingDelay) {
        SetPin(start + std::clamp(elapsed / weightSettingDelay, 0.0f, 1.0f) * (_pinWeight - start));
        elapsed += Time::DeltaTime();
        co_await NextFrame{};
    }
    _recovering = false;
    GameEvents::StartDragEvent.Send(this, false);
    SetPin(_pinWeight);
    if (weightResettingAction.HasCalls()) weightResettingAction.Invoke();
}

// For a puppet that is not recovering only _downUntil moves, and its next release waits for it. A
// recovery under way is undone and handed to GetUpLater. Unlike SetWeightToZero this announces no
// grab and no drag.
void PuppetHandler::KnockDown() {
    if (_isKilled || !(knockDownTime > 0.0f)) return;
    // A later slam extends the time and cannot shorten it: with a knockDownTime of 2, slams at 10
    // s and 11 s give 12, then 13.
    _downUntil = std::max(_downUntil, Time::GetTime() + knockDownTime);
    if (!_recovering) return;
    // A recovery under way is put off: limp again now, up when the time is up.
    _recovering = false;
    StopRoutine(SetWeightToNormalName);
    CancelInvoke(PlaceTheParentAtHipPosName);
    if (ActiveRagdoll* ragdoll = activeRagdoll.Get()) {
        ragdoll->SetStateBlendTime(0.0f);
        ragdoll->SetPinWeight(0.0f);
        ragdoll->SetState(RagdollState::Dead);
    }
    StopRoutine(GetUpLaterName);
    StartRoutine(GetUpLater(), GetUpLaterName);
}

// Checks the clock each frame instead of sleeping a fixed time, so a slam that moves _downUntil
// meanwhile is waited out too. Once the loop ends, the call below passes its own time check and
// does not schedule this routine again.
Routine PuppetHandler::GetUpLater() {
    while (Time::GetTime() < _downUntil) co_await NextFrame{};
    SetWeightBackToNormal();
}

// Brings parentObject under the hips while the body stays where it lies: the ragdoll root is
// lifted out to the parent's own parent, the parent moves, and the ragdoll goes back under it. x
// comes from the hips, y from the ground, and z is kept.
void PuppetHandler::PlaceTheParentAtHipPos() {
    Transform* parent = parentObject.Get();
    ActiveRagdoll* ragdoll = activeRagdoll.Get();
    if (!Require(parent != nullptr, "parentObject", FieldParent) ||
        !Require(ragdoll != nullptr, "activeRagdoll", FieldRagdoll))
        return;
    Transform& root = ragdoll->GetTransform();
    // Putting the ragdoll back under the parent would close a loop in the hierarchy if the parent
    // were that root or hung below it.
    if (&root == parent || parent->IsChildOf(root)) {
        Log::Warning("puppet '", GetGameObject().GetName(), "': PuppetHandler.parentObject '",
                     parent->GetGameObject().GetName(), "' is the ragdoll root or below it; it is not moved");
        return;
    }
    const Transform* hip = ragdoll->GetMuscles().empty() ? nullptr : ragdoll->GetMuscles()[0].GetBone();
    if (!Require(hip != nullptr, "activeRagdoll (its hip muscle)", FieldMuscles)) return;
    const Vec3 hipAt = hip->GetPosition();
    root.SetParent(parent->GetParent(), true);
    const Vec3 was = parent->GetPosition();
    Vec3 p = was;
    p.x = hipAt.x;
    // A puppet that fell off a ledge or was thrown onto one stands up where
    // it lies: the parent carries the target skeleton, so it also takes the
    // height of the ground under the hips, at the height it kept above its
    // own ground. No ground under either: the height stays.
    const uint32_t ground = Layers::GetMask({"Default", "Ground", "Prop"});
    const auto below = [&](const Vec3& from) { return Physics::Raycast(from, Vec3(0, -1, 0), GroundProbeLength, ground); };
    if (const auto hipGround = below(hipAt)) {
        const auto ownGround = below(was + Vec3(0, GroundProbeLift, 0));
        // A parent at height 2.0 over ground at 1.9 stood 0.1 above it; with ground at 5.0 under
        // the hips it goes to 5.1, provided GroundProbeLift is at least 0.1. The probe starts that
        // much higher so that a parent slightly sunk into its ground still finds it, and then
        // counts as 0 above.
        const float above = ownGround ? std::clamp(p.y - ownGround->point.y, 0.0f, GroundProbeLift) : 0.0f;
        p.y = hipGround->point.y + above;
    }
    parent->SetPosition(ClearOfOtherPuppets(p));
    root.SetParent(parent, true);
}

// Compares standing places, not bodies: spot is held against the parentObject of each other living
// puppet under the same topmost ancestor, and only x is changed. It stops after a pass without a
// move or after four passes, so a tight crowd may still overlap.
Vec3 PuppetHandler::ClearOfOtherPuppets(Vec3 spot) const {
    // Two puppets getting up from a pile would stand where their hips lie,
    // inside each other, their pins pressing them together for good. The
    // one getting up later steps aside; a few passes settle a crowd.
    const Transform* level = &GetTransform();
    while (level->GetParent()) level = level->GetParent();
    const std::vector<PuppetHandler*> puppets = level->GetGameObject().GetComponentsInChildren<PuppetHandler>();
    for (int pass = 0; pass < 4; ++pass) {
        bool moved = false;
        for (const PuppetHandler* other : puppets) {
            const Transform* stands = other == this || other->IsKilled() ? nullptr : other->parentObject.Get();
            if (!stands || stands == parentObject.Get()) continue;
            const Vec3 q = stands->GetPosition();
            const float dz = spot.z - q.z, dx = spot.x - q.x;
            // On another floor (a ledge, a block) or far enough in depth.
            if (std::abs(spot.y - q.y) > 1.0f || std::abs(dz) >= StandingGap) continue;
            // The gap is the hypotenuse and dz one leg, so this is the sideways distance still
            // needed. With a gap of 1 and dz 0.6 it is 0.8; dx 0.3 then moves x to q.x + 0.8008,
            // dx -0.3 to q.x - 0.8008. The factor 1.001 keeps rounding from making the next pass
            // move it again.
            const float need = std::sqrt(StandingGap * StandingGap - dz * dz);
            if (std::abs(dx) >= need) continue;
            spot.x = q.x + (dx >= 0.0f ? need : -need) * 1.001f;
            moved = true;
        }
        if (!moved) break;
    }
    return spot;
}

// First half of both breaks; the caller adds its push between this and FinishBreak. False means
// the puppet was already killed, so a second break neither pushes nor reports anything.
bool PuppetHandler::BeginBreak() {
    Initialise();
    if (_isKilled) return false;
    // Set before the action below runs, so an action that breaks this same puppet again is turned
    // away.
    _isKilled = true;
    // A puppet broken while it recovers never gets its pins back: its ramp
    // would end the hold for a dead body and slide its parent under remains.
    StopRoutine(SetWeightToNormalName);
    StopRoutine(GetUpLaterName);
    _recovering = false;
    CancelInvoke(PlaceTheParentAtHipPosName);
    DeactivateAnimator();
    if (Require(static_cast<bool>(deadMat), "deadMat", FieldDeadMat)) {
        if (SkinnedMeshRenderer* body = bodyMesh.Get()) body->SetMaterial(deadMat.Shared());
        if (SkinnedMeshRenderer* head = headMesh.Get()) head->SetMaterial(deadMat.Shared());
    }
    ActiveRagdoll* ragdoll = activeRagdoll.Get();
    if (ragdoll && !ragdoll->GetMuscles().empty()) ragdoll->DisconnectMuscleRecursive(0, DisconnectMode::Explode, false);
    Invoke(AdjustTheChestBoneName, ChestWeldDelay);
    if (IAction* action = _killingAction.Get()) action->PerformAction();
    return true;
}

// Also ends the look other puppets gave this one. The ramp that would send the end of the drag has
// been stopped, so BrokeARagDoll is what tells listeners that this hold is over.
void PuppetHandler::FinishBreak() {
    if (CharacterExpression* face = characterExpression.Get())
        face->PlayAnExpression(CharacterExpression::ExpressionType::Sad);
    GameEvents::GrabATargetEvent.Send(false, lookingTargetForOtherPuppets.Get());
    GameEvents::BrokeARagDoll.Send(this);
    if (AudioManager* audio = AudioManager::Instance) {
        audio->PlaySound(Constant::Break);
        audio->PlaySound(Constant::Puppet);
    }
}

// changeMat has no effect: the dead material is applied whenever deadMat is set. Only the hip
// muscle is pushed here, while the Transform overload pushes every muscle with a body.
void PuppetHandler::BreakThePuppet(bool changeMat) {
    (void)changeMat;
    if (!BeginBreak()) return;
    ActiveRagdoll* ragdoll = activeRagdoll.Get();
    if (ragdoll && !ragdoll->GetMuscles().empty())
        if (Rigidbody* root = ragdoll->GetMuscles()[0].body.Get())
            root->AddExplosionForce(breakingForce, root->GetPosition(), BreakBlastRadius, BreakBlastUpwardsModifier,
                                    ForceMode::Impulse);
    FinishBreak();
}

void PuppetHandler::BreakThePuppet(Transform* forceTransform) {
    if (!BeginBreak()) return;
    ApplyExplosiveForceOnAllMuscles(forceTransform);
    FinishBreak();
}

void PuppetHandler::ApplyExplosiveForceOnAllMuscles(Transform* targetTransform) {
    // The blast's source does not steer the push: each muscle flies along its
    // own up axis, so the puppet bursts apart the same way from any side.
    (void)targetTransform;
    ActiveRagdoll* ragdoll = activeRagdoll.Get();
    if (!Require(ragdoll != nullptr, "activeRagdoll", FieldRagdoll)) return;
    for (const Muscle& m : ragdoll->GetMuscles()) {
        Rigidbody* body = m.body.Get();
        if (!body) continue;
        // Each body gets the full impulse whatever its mass, so light parts leave faster: 15 N s
        // gives a 5 kg part 3 m/s and a 1 kg part 15 m/s.
        body->AddForce(body->GetTransform().GetUp() * breakingForce, ForceMode::Impulse);
    }
}

// Runs by name some time after a break. The checks come before the first change, so a bad index
// leaves the ragdoll untouched. The chest turns kinematic before it is hung on the spine, so that
// the simulation does not pull it off its weld place again.
void PuppetHandler::AdjustTheChestBone() {
    ActiveRagdoll* ragdoll = activeRagdoll.Get();
    if (!Require(ragdoll != nullptr, "activeRagdoll", FieldRagdoll)) return;
    if (!CheckMuscleIndex(chestBoneIndex, "chestBoneIndex") || !CheckMuscleIndex(spineBoneIndex, "spineBoneIndex"))
        return;
    const auto& muscles = ragdoll->GetMuscles();
    const Muscle& chest = muscles[static_cast<size_t>(chestBoneIndex)];
    Transform* chestBone = chest.GetBone();
    Transform* spineBone = muscles[static_cast<size_t>(spineBoneIndex)].GetBone();
    if (chestBone == spineBone || spineBone->IsChildOf(*chestBone)) {
        Log::Warning("puppet '", GetGameObject().GetName(), "': PuppetHandler.chestBoneIndex ", chestBoneIndex,
                     " and spineBoneIndex ", spineBoneIndex,
                     " cannot be welded (the same bone, or the spine hangs below the chest); the chest is not welded");
        return;
    }
    chest.body->isKinematic = true;
    chestBone->SetParent(spineBone, true);
    chestBone->SetLocalPositionAndRotation(chestWeldPosition, Quat(1.0f, 0.0f, 0.0f, 0.0f));
    ragdoll->DisableMuscleColliders(chestBoneIndex);
}

// A kinematic body ignores impulses, so the flag is cleared before the push.
void PuppetHandler::Throw(const Vec3& impulse) {
    Rigidbody* hip = hipBone.Get();
    if (!Require(hip != nullptr, "hipBone", FieldHip)) return;
    hip->isKinematic = false;
    hip->AddForce(impulse, ForceMode::Impulse);
}

// Does not make the puppet limp, unlike the other two throws. The direction is not normalised, so
// its length scales the push: with a throwing force of 150, (0, 2, 0) gives 300 N s.
void PuppetHandler::ThrowInASpecificDirection(const Vec3& direction) {
    Initialise();
    Throw(direction * GetThrowingForce());
}

// Pushes along the up axis of the handler's own object.
void PuppetHandler::ThrowForward() {
    SetWeightToZero();
    Throw(GetTransform().GetUp() * GetThrowingForce());
}

void PuppetHandler::ThrowTowards(Transform* target) {
    if (!target) {
        Log::Warning("puppet '", GetGameObject().GetName(), "': PuppetHandler.ThrowTowards has no target; not thrown");
        return;
    }
    // From where the puppet stands when the throw is asked for, before it goes limp.
    const Vec3 delta = target->GetPosition() - GetTransform().GetPosition();
    const float distance = glm::length(delta);
    // A target on the same spot gives a zero direction instead of a division by 0; the puppet then
    // goes limp but gets no push.
    const Vec3 direction = distance > ThrowTargetEpsilon ? delta / distance : Vec3(0.0f);
    SetWeightToZero();
    Throw(direction * GetThrowingForce());
}

// A recovery does not call this itself; it is registered by name, so a designer event such as
// releasingAction can.
void PuppetHandler::ActivateAnimator() {
    if (Animator* anim = puppetAnim.Get()) anim->SetEnabled(true);
}

void PuppetHandler::DeactivateAnimator() {
    if (Animator* anim = puppetAnim.Get()) anim->SetEnabled(false);
}

void PuppetHandler::OnPropCollisionEnter() {
    if (OnCollisionWithPropEnter.HasCalls()) OnCollisionWithPropEnter.Invoke();
}

void PuppetHandler::OnPropCollisionExit() {
    if (OnCollisionWithPropExit.HasCalls()) OnCollisionWithPropExit.Invoke();
}

} // namespace wf

WF_COMPONENT(wf::PuppetHandler) {
    t.Field("parentObject", &wf::PuppetHandler::parentObject);
    t.Field("changeParent", &wf::PuppetHandler::changeParent);
    t.Field("puppetAnim", &wf::PuppetHandler::puppetAnim);
    t.Field("hipBone", &wf::PuppetHandler::hipBone);
    t.Field("activeRagdoll", &wf::PuppetHandler::activeRagdoll);
    t.Field("characterExpression", &wf::PuppetHandler::characterExpression);
    t.Field("bodyMesh", &wf::PuppetHandler::bodyMesh);
    t.Field("headMesh", &wf::PuppetHandler::headMesh);
    t.Field("chestBoneIndex", &wf::PuppetHandler::chestBoneIndex);
    t.Field("spineBoneIndex", &wf::PuppetHandler::spineBoneIndex);
    t.Field("deadMat", &wf::PuppetHandler::deadMat);
    t.Field("weightSettingDelay", &wf::PuppetHandler::weightSettingDelay);
    t.Field("blendTimeForSwitchingState", &wf::PuppetHandler::blendTimeForSwitchingState);
    t.Field("breakingForce", &wf::PuppetHandler::breakingForce);
    t.Field("throwingForceMultiplier", &wf::PuppetHandler::throwingForceMultiplier);
    t.Field("lookingTargetForOtherPuppets", &wf::PuppetHandler::lookingTargetForOtherPuppets);
    t.Field("holdingAction", &wf::PuppetHandler::holdingAction);
    t.Field("releasingAction", &wf::PuppetHandler::releasingAction);
    t.Field("weightResettingAction", &wf::PuppetHandler::weightResettingAction);
    t.Field("OnCollisionWithPropEnter", &wf::PuppetHandler::OnCollisionWithPropEnter);
    t.Field("OnCollisionWithPropExit", &wf::PuppetHandler::OnCollisionWithPropExit);
    t.Field("dontSetTheWeightBack", &wf::PuppetHandler::dontSetTheWeightBack);
    t.Field("knockDownTime", &wf::PuppetHandler::knockDownTime);
    t.Field("chestWeldPosition", &wf::PuppetHandler::chestWeldPosition);
    // Invoke, TypeRegistry::Call and the holdingAction binding find methods by these strings, so
    // renaming one means changing its name constant as well.
    t.Method("SetWeightToZero", &wf::PuppetHandler::SetWeightToZero);
    t.Method("SetWeightBackToNormal", &wf::PuppetHandler::SetWeightBackToNormal);
    // Listed because SetWeightBackToNormal starts it by name; GetUpLater is started directly and
    // needs no entry.
    t.Method("SetWeightToNormal_CO", &wf::PuppetHandler::SetWeightToNormal_CO);
    // The cast picks the bool overload; the Transform one cannot be called by name.
    t.Method("BreakThePuppet", static_cast<void (wf::PuppetHandler::*)(bool)>(&wf::PuppetHandler::BreakThePuppet));
    t.Method("ApplyExplosiveForceOnAllMuscles", &wf::PuppetHandler::ApplyExplosiveForceOnAllMuscles);
    t.Method("AdjustTheChestBone", &wf::PuppetHandler::AdjustTheChestBone);
    t.Method("PlaceTheParentAtHipPos", &wf::PuppetHandler::PlaceTheParentAtHipPos);
    t.Method("ThrowForward", &wf::PuppetHandler::ThrowForward);
    t.Method("ThrowTowards", &wf::PuppetHandler::ThrowTowards);
    t.Method("ActivateAnimator", &wf::PuppetHandler::ActivateAnimator);
    t.Method("DeactivateAnimator", &wf::PuppetHandler::DeactivateAnimator);
    t.Method("OnPropCollisionEnter", &wf::PuppetHandler::OnPropCollisionEnter);
    t.Method("OnPropCollisionExit", &wf::PuppetHandler::OnPropCollisionExit);
}
