/*
 * Tweens its object to a fixed local position, letting only the first call through unless infinite
 * is set.
 */
#include "game/scripting/PositionalAction.h"

#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"

namespace wf {

void PositionalAction::PerformAction() {
    if (_performedAction && !infinite) return;
    // Set as the move starts, so a second call during the slide is refused too.
    _performedAction = true;
    Tweens::LocalMove(GetTransform(), targetPos, MoveSeconds).SetEase(Ease::Linear);
}

} // namespace wf

WF_COMPONENT(wf::PositionalAction) {
    t.Field("infinite", &wf::PositionalAction::infinite);
    t.Field("targetPos", &wf::PositionalAction::targetPos);
    t.Method("PerformAction", &wf::PositionalAction::PerformAction);
}
