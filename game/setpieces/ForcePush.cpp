/*
 * Stores a home pose, plays the push as one sequence and starts the way back from its completion.
 * Initialize, called by Start, must have run with the object set before a return has a real pose
 * to go to. _pushSequence holds the push alone, not the return.
 */
#include "game/setpieces/ForcePush.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"

namespace wf {

void ForcePush::Start() { Initialize(); }

void ForcePush::OnDestroy() { _pushSequence.Kill(); }

void ForcePush::Initialize() {
    Transform* object = _objectTransform.Get();
    if (!object) {
        Log::Warning("'", GetGameObject().GetName(), "': ForcePush._objectTransform is not set; it pushes nothing");
        return;
    }
    // World pose, taken again on each call, so calling this later makes the current pose the new
    // home.
    _originalPosition = object->GetPosition();
    _originalRotation = object->GetRotation();
}

void ForcePush::PushObject() {
    _pushSequence.Kill();
    Transform* object = _objectTransform.Get();
    if (!object) return;
    // The turn is joined to the move, so both begin after the wait. With a delay of 1, a move of 2
    // and a turn of 3, completion comes at 4 seconds.
    _pushSequence = Tweens::MakeSequence()
                        .AppendInterval(_startDelay)
                        .Append(Tweens::LocalMove(*object, _endPosition, _pushMoveDuration).SetEase(_pushEase))
                        .Join(Tweens::Rotate(*object, _rotationPunch, _pushRotateDuration, RotateMode::WorldAxisAdd)
                                  .SetEase(_pushEase))
                        .OnComplete([this] {
                            // The event runs before the return starts, so its listeners find the
                            // object still at the end of the push.
                            if (_onComplete.HasCalls()) _onComplete.Invoke();
                            ResetToOriginalTransform();
                        });
    _pushSequence.SetTarget(*this);
}

void ForcePush::ResetToOriginalTransform() {
    // Called during a push, this drops it along with its event, so the push does not fight the
    // return.
    _pushSequence.Kill();
    Transform* object = _objectTransform.Get();
    if (!object) return;
    Tweens::Move(*object, _originalPosition, _resetDuration).SetEase(_resetEase);
    Tweens::Rotate(*object, _originalRotation, _resetDuration).SetEase(_resetEase);
}

// Leaves the object where it is: the completion that would start the return never comes.
void ForcePush::KillAllSequence() { _pushSequence.Kill(); }

} // namespace wf

WF_COMPONENT(wf::ForcePush) {
    t.Field("_objectTransform", &wf::ForcePush::_objectTransform);
    t.Field("_endPosition", &wf::ForcePush::_endPosition);
    t.Field("_rotationPunch", &wf::ForcePush::_rotationPunch);
    t.Field("_startDelay", &wf::ForcePush::_startDelay);
    t.Field("_pushMoveDuration", &wf::ForcePush::_pushMoveDuration);
    t.Field("_pushRotateDuration", &wf::ForcePush::_pushRotateDuration);
    t.Field("_resetDuration", &wf::ForcePush::_resetDuration);
    t.Field("_pushEase", &wf::ForcePush::_pushEase);
    t.Field("_resetEase", &wf::ForcePush::_resetEase);
    t.Field("_onComplete", &wf::ForcePush::_onComplete);
    t.Method("Initialize", &wf::ForcePush::Initialize);
    t.Method("PushObject", &wf::ForcePush::PushObject);
    t.Method("ResetToOriginalTransform", &wf::ForcePush::ResetToOriginalTransform);
    t.Method("KillAllSequence", &wf::ForcePush::KillAllSequence);
}
