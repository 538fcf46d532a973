/*
 * Static access to the clocks in the current engine's TimeState, looked up again on each call.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace wf {
namespace {

TimeState& T() { return Engine::Current().GetTime(); }

} // namespace

// With the defaults this gives 0.02 inside a fixed step, whatever the frame took.
float Time::DeltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::UnscaledDeltaTime() { return T().unscaledDeltaTime; }
double Time::GetTime() { return T().inFixedStep ? T().fixedTime : T().time; }
double Time::UnscaledTime() { return T().unscaledTime; }
double Time::FixedTime() { return T().fixedTime; }
float Time::TimeScale() { return T().timeScale; }
// A negative scale is stored as 0.
void Time::SetTimeScale(float scale) { T().timeScale = std::max(0.0f, scale); }
float Time::FixedDeltaTime() { return T().fixedDeltaTime; }
float Time::MaximumDeltaTime() { return T().maximumDeltaTime; }
// Never stored below the current fixed step: 0.01 becomes 0.02 with the defaults.
void Time::SetMaximumDeltaTime(float seconds) { T().maximumDeltaTime = std::max(T().fixedDeltaTime, seconds); }
uint64_t Time::FrameCount() { return T().frameCount; }
bool Time::InFixedStep() { return T().inFixedStep; }

} // namespace wf
