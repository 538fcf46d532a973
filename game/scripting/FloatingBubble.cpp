/*
 * Chains one tween per drift: the completion callback of each picks the next random target, so no
 * per-frame update is needed.
 */
#include "game/scripting/FloatingBubble.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"

namespace wf {

void FloatingBubble::Start() {
    // Taken once, before the first move, so every offset is measured from the same point and
    // drifts do not add up.
    startPos = GetTransform().GetLocalPosition();
    Drift();
}

void FloatingBubble::Drift() {
    const float dx = Random::Range(-moveRange, moveRange);
    const float dy = Random::Range(-moveRange, moveRange);
    const float pause = Random::Range(0.0f, randomDelay);
    // The callback tests self because the component may be gone by the time the move ends.
    Tweens::LocalMove(GetTransform(), startPos + Vec3(dx, dy, 0), moveDuration)
        .SetEase(Ease::InOutSine)
        .SetDelay(pause)
        .OnComplete([self = Ref<FloatingBubble>(this)] {
            if (self) self->Drift();
        });
}

} // namespace wf

WF_COMPONENT(wf::FloatingBubble) {
    t.Field("moveRange", &wf::FloatingBubble::moveRange);
    t.Field("moveDuration", &wf::FloatingBubble::moveDuration);
    t.Field("randomDelay", &wf::FloatingBubble::randomDelay);
}
