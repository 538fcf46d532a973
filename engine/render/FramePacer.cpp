#include "engine/render/FramePacer.h"

#include <thread>

namespace wf {

double FramePacer::WaitForNextFrame(int targetFrameRate) {
    const int fps = targetFrameRate > 0 ? targetFrameRate : DefaultFrameRate;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    Clock::time_point now = Clock::now();
    if (!_started) {
        _started = true;
        _last = now;
        _next = now + period;
        return 0;
    }
    if (now < _next) {
        // Sleep most of the way, then spin the last stretch: sleeps overshoot
        // by a millisecond or more on desktop kernels.
        const auto spin = std::chrono::microseconds(1500);
        if (_next - now > spin) std::this_thread::sleep_until(_next - spin);
        while (Clock::now() < _next) std::this_thread::yield();
        now = Clock::now();
    }
    // Behind by more than a frame: drop the missed slots.
    _next = (now - _next > period) ? now + period : _next + period;
    const double delta = std::chrono::duration<double>(now - _last).count();
    _last = now;
    return delta;
}

} // namespace wf
