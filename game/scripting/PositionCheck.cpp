/*
 * Compares one transform's local height with a target each frame and latches after the first
 * match.
 */
#include "game/scripting/PositionCheck.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace wf {

void PositionCheck::LateUpdate() {
    const Transform* watched = targetTransform.Get();
    if (_hasCrossedTheThreshold || !watched) return;
    // With target 2 and threshold 0.5, heights from 1.5 to 2.5 match; a threshold of 0 needs an
    // exact match.
    if (std::abs(watched->GetLocalPosition().y - positionToCheck.y) > threshold) return;
    // Set before the event, so HasCrossed already reads true in whatever the event calls.
    _hasCrossedTheThreshold = true;
    if (actionToTake.HasCalls()) actionToTake.Invoke();
}

} // namespace wf

WF_COMPONENT(wf::PositionCheck) {
    t.Field("targetTransform", &wf::PositionCheck::targetTransform);
    t.Field("positionToCheck", &wf::PositionCheck::positionToCheck);
    t.Field("threshold", &wf::PositionCheck::threshold);
    t.Field("actionToTake", &wf::PositionCheck::actionToTake);
}
