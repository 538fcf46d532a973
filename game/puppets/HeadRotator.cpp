/*
 * Eases a look-at weight and hands it, with a target's position, to the animator's IK pass. Grab
 * events, AnimateViaIK and the timed routine only set flags and the target; Update moves the
 * weight after ikActive, and OnAnimatorIK applies it while a target exists.
 */
#include "game/puppets/HeadRotator.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "game/core/GameEvents.h"
#include "game/puppets/CharacterExpression.h"

namespace wf {

void HeadRotator::Start() {
    animator.Reset(GetGameObject().GetComponent<Animator>());
    if (forceLookAt) {
        _curLookingTarget = lookAtObject;
        _animateFlag = true;
        ikActive = true;
    }
}

void HeadRotator::OnEnable() { GameEvents::GrabATargetEvent.Listen({this, &HeadRotator::SetLookAtObject}); }

void HeadRotator::OnDisable() { GameEvents::GrabATargetEvent.Remove({this, &HeadRotator::SetLookAtObject}); }

void HeadRotator::Update() {
    if (!_animateFlag) return;
    const float target = ikActive ? 1.0f : 0.0f;
    // With dt 0.02 a weight of 0.5 heading for 1 becomes 0.5 + 0.5 * 0.02 = 0.51; the clamp keeps
    // a long frame from overshooting.
    lookAtWeight += (target - lookAtWeight) * std::clamp(Time::DeltaTime(), 0.0f, 1.0f);
}

void HeadRotator::OnAnimatorIK(int) {
    Animator* controller = animator.Get();
    Transform* target = lookAtObject.Get();
    if (!controller || !target) return;
    controller->SetLookAtWeight(lookAtWeight);
    controller->SetLookAtPosition(target->GetPosition());
}

void HeadRotator::SetLookAtObject(bool isGrabbed, Transform* ob) {
    if (dontLook) return;
    lookAtObject = isGrabbed ? Ref<Transform>(ob) : _curLookingTarget;
    // Read before the flag is raised below. With forceLookAt it is true once Start has run, so a
    // release returns to the target latched there and the look stays on.
    const bool state = forceLookAt ? _animateFlag : isGrabbed;
    _animateFlag = true;
    ikActive = state;
    if (!state) lookAtObject.Reset();
}

void HeadRotator::AnimateViaIK(bool flag) {
    _animateFlag = true;
    ikActive = flag;
    if (!flag) lookAtObject.Reset();
}

void HeadRotator::SetObjectNull() { lookAtObject.Reset(); }

void HeadRotator::CompleteAnimationViaIK(float wait) { StartRoutine(CompleteAnimation_CO(wait), "CompleteAnimation_CO"); }

Routine HeadRotator::CompleteAnimation_CO(float wait) {
    _animateFlag = true;
    ikActive = true;
    co_await WaitForSeconds{wait};
    // With the target gone OnAnimatorIK returns early, so the weight still fades in Update but is
    // no longer handed over.
    lookAtObject.Reset();
    _animateFlag = true;
    ikActive = false;
}

} // namespace wf

WF_COMPONENT(wf::HeadRotator) {
    t.Field("forceLookAt", &wf::HeadRotator::forceLookAt);
    t.Field("dontLook", &wf::HeadRotator::dontLook);
    t.Field("animator", &wf::HeadRotator::animator);
    t.Field("characterExpression", &wf::HeadRotator::characterExpression);
    t.Field("lookAtObject", &wf::HeadRotator::lookAtObject);
    t.Method("AnimateViaIK", &wf::HeadRotator::AnimateViaIK);
    t.Method("SetObjectNull", &wf::HeadRotator::SetObjectNull);
    t.Method("CompleteAnimationViaIK", &wf::HeadRotator::CompleteAnimationViaIK);
}
