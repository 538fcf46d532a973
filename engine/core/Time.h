#pragma once
// The frame clocks. Game time is scaled by the time scale and clamped per frame
// by the maximum delta; unscaled time is real frame time. Inside a fixed step
// DeltaTime() is the fixed step, as physics code expects.
#include <cstdint>

namespace wf {

// Timers compare clocks with this slack (seconds): frame times are floats, so a
// 0.5 s wait at 0.005 s a frame must fire on the 100th frame, not the 101st.
constexpr double TimeEpsilon = 1e-5;

struct TimeState {
    double time = 0;          // seconds of game time since start
    double unscaledTime = 0;  // seconds of real time since start
    double fixedTime = 0;     // game time of the last fixed step
    float deltaTime = 0;      // seconds of game time this frame
    float unscaledDeltaTime = 0;
    float timeScale = 1;              // 0 stops game time; 0.25 is slow motion
    float fixedDeltaTime = 0.02f;     // seconds per physics step
    float maximumDeltaTime = 1.0f / 3; // cap on one frame's game time
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static double GetTime();
    static double UnscaledTime();
    static double FixedTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static uint64_t FrameCount();
    static bool InFixedStep();
};

} // namespace wf
