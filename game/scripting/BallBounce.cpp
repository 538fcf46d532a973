/*
 * Starts an endless up-and-down tween in Start and kills it when disabled or told to stop.
 */
#include "game/scripting/BallBounce.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"

namespace wf {

void BallBounce::Start() {
    _originalPosition = GetTransform().GetPosition();
    // The target is an absolute height: from y = 1 with a bounce of 2 it runs to 3. Yoyo plays
    // each second loop backwards, and -1 repeats without end.
    _bounceTween = Tweens::MoveY(GetTransform(), _originalPosition.y + _bounceHeight, _bounceDuration)
                       .SetEase(_bounceEase)
                       .SetLoops(-1, LoopType::Yoyo);
}

void BallBounce::OnDisable() { StopBounce(); }

void BallBounce::StopBounce() { _bounceTween.Kill(); }

} // namespace wf

WF_COMPONENT(wf::BallBounce) {
    t.Field("_bounceHeight", &wf::BallBounce::_bounceHeight);
    t.Field("_bounceDuration", &wf::BallBounce::_bounceDuration);
    t.Field("_bounceEase", &wf::BallBounce::_bounceEase);
    t.Method("StopBounce", &wf::BallBounce::StopBounce);
}
