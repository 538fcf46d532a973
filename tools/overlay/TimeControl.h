#pragma once
// The overlay's hold on the game's clock: slow motion and single physics
// steps, applied to the real time the window hands the engine each frame, so
// that the game's own time scale (its pauses, its slow-motion moments) stays
// the game's. Paused, the engine gets no time at all (as with a time scale of
// 0) until a step is asked for; a step advances game time to exactly the next
// fixed step, so one step runs one FixedUpdate and one physics step.
#include "engine/core/Time.h"

namespace wf {

class TimeControl {
public:
    static constexpr float Speeds[] = {1.0f, 0.25f, 0.1f};

    // A factor of real time, in (0, 1].
    void SetSpeed(float speed);
    float GetSpeed() const { return _speed; }
    void SetPaused(bool paused) { _paused = paused; }
    bool IsPaused() const { return _paused; }
    // One physics step at the next frame (pausing, when running).
    void Step() {
        _paused = true;
        _stepPending = true;
    }
    bool IsAltered() const { return _paused || _speed != 1.0f; }

    // The real seconds to hand the engine this frame, given the real seconds
    // that passed and the engine's clock.
    float GameDelta(float realDelta, const TimeState& time);

private:
    float _speed = 1.0f;
    bool _paused = false;
    bool _stepPending = false;
};

} // namespace wf
