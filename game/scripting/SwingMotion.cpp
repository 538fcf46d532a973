/*
 * Sets up one endless Z rotation at start and then leaves it to the tween engine; there is no
 * per-frame code.
 */
#include "game/scripting/SwingMotion.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"

namespace wf {

void SwingMotion::Start() {
    Transform& swinging = _objectTransform ? *_objectTransform.Get() : GetTransform();
    // The tween starts from the current pose, so this puts the object at one extreme: an angle of
    // 30 swings from -30 to +30.
    swinging.SetEulerAngles(Vec3(0, 0, -angle));
    Tweens::Rotate(swinging, Vec3(0, 0, angle), duration, RotateMode::Fast)
        .SetEase(easeType)
        .SetLoops(-1, LoopType::Yoyo);
}

} // namespace wf

WF_COMPONENT(wf::SwingMotion) {
    t.Field("angle", &wf::SwingMotion::angle);
    t.Field("duration", &wf::SwingMotion::duration);
    t.Field("easeType", &wf::SwingMotion::easeType);
    t.Field("_objectTransform", &wf::SwingMotion::_objectTransform);
}
