#include "tools/overlay/TimeControl.h"

#include <algorithm>

namespace wf {

void TimeControl::SetSpeed(float speed) {
    // NaN fails the comparison and keeps the speed as it was.
    if (speed > 0.0f) _speed = std::min(speed, 1.0f);
}

float TimeControl::GameDelta(float realDelta, const TimeState& time) {
    if (!_paused) return realDelta * _speed;
    if (!_stepPending) return 0.0f;
    _stepPending = false;
    // With the game's own clock stopped no amount of real time makes a step.
    if (!(time.timeScale > 0.0f)) return 0.0f;
    const double toNextStep = std::max(0.0, time.fixedTime + time.fixedDeltaTime - time.time);
    return static_cast<float>(toNextStep / time.timeScale);
}

} // namespace wf
