#pragma once
// Keeps the main loop at the target frame rate with vsync off: sleeps until
// each frame's slot comes round. A loop that falls behind does not try to
// catch up with a burst of short frames; it starts counting again from now.
#include <chrono>

namespace wf {

class FramePacer {
public:
    // Frames per second used when the game asks for the platform default (-1).
    static constexpr int DefaultFrameRate = 60;

    // Waits for the next frame slot at targetFrameRate (frames per second,
    // -1 or 0: DefaultFrameRate) and returns the real seconds since the
    // previous call (0 on the first).
    double WaitForNextFrame(int targetFrameRate);

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point _last{};
    Clock::time_point _next{};
    bool _started = false;
};

} // namespace wf
