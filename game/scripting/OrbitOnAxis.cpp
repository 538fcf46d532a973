/*
 * Starts one endless rotation tween on the chosen transform and keeps its handle so that
 * StopRotation can end it.
 */
#include "game/scripting/OrbitOnAxis.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"

namespace wf {

void OrbitOnAxis::Start() {
    Transform& turning = _objectTranform ? *_objectTranform.Get() : GetTransform();
    // The world rotation is reset first, so the orientation set in the level is dropped.
    turning.SetRotation(Quat(1, 0, 0, 0));
    // Minus one loops without end. Restart jumps back to the start, so a 90-degree cycle turns
    // from 0 to 90 and snaps to 0.
    _rotationTween = Tweens::Rotate(turning, _rotationVector, _duration, _rotateMode)
                         .SetEase(_easeType)
                         .SetLoops(-1, LoopType::Restart);
}

void OrbitOnAxis::StopRotation() {
    if (_rotationTween.IsActive()) _rotationTween.Kill();
}

} // namespace wf

WF_COMPONENT(wf::OrbitOnAxis) {
    t.Field("_duration", &wf::OrbitOnAxis::_duration);
    t.Field("_easeType", &wf::OrbitOnAxis::_easeType);
    t.Field("_objectTranform", &wf::OrbitOnAxis::_objectTranform);
    t.Field("_rotationVector", &wf::OrbitOnAxis::_rotationVector);
    t.Field("_rotateMode", &wf::OrbitOnAxis::_rotateMode);
    t.Method("StopRotation", &wf::OrbitOnAxis::StopRotation);
}
