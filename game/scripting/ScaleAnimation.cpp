/*
 * Hides its object at scale zero on enable, then, after a delay, chains two tweens that bring it
 * to full size.
 */
#include "game/scripting/ScaleAnimation.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"

namespace wf {

void ScaleAnimation::OnEnable() {
    // Done before the delay starts, so the object is not seen at its old size while waiting.
    GetTransform().SetLocalScale(Vec3(0.0f));
    Invoke("PlayAnimation", startAnimationDelay);
}

void ScaleAnimation::PlayAnimation() {
    // The growth starts in the completion callback, so it begins from startScale; with the
    // defaults it runs from 0.2 to 1 in 0.75 seconds.
    Tweens::Scale(GetTransform(), startScale, 0.0f).SetEase(Ease::Linear).OnComplete([self = Ref<ScaleAnimation>(this)] {
        if (self) Tweens::Scale(self->GetTransform(), self->targetScale, self->duration).SetEase(self->animationCurve);
    });
}

} // namespace wf

WF_COMPONENT(wf::ScaleAnimation) {
    t.Field("startAnimationDelay", &wf::ScaleAnimation::startAnimationDelay);
    t.Field("startScale", &wf::ScaleAnimation::startScale);
    t.Field("targetScale", &wf::ScaleAnimation::targetScale);
    t.Field("duration", &wf::ScaleAnimation::duration);
    t.Field("animationCurve", &wf::ScaleAnimation::animationCurve);
    t.Method("PlayAnimation", &wf::ScaleAnimation::PlayAnimation);
}
