/*
 * Records on a routine's promise what it waits for each time it awaits. These functions resume
 * nothing; they store the kind of wait, the frame and any deadline or child, then suspend.
 * Engine::Current must be usable whenever a routine awaits.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"

namespace wf {
namespace {

void MarkYield(Routine::promise_type& p, RoutineWait wait) {
    Engine& e = Engine::Current();
    p.wait = wait;
    p.yieldFrame = e.GetTime().frameCount;
    p.yieldedAtEnd = e.GetRoutines().InEndOfFramePass();
}

} // namespace

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    MarkYield(*this, RoutineWait::NextFrame);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    MarkYield(*this, RoutineWait::Seconds);
    until = Engine::Current().GetTime().time + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    MarkYield(*this, RoutineWait::RealSeconds);
    until = Engine::Current().GetTime().unscaledTime + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(EndOfFrame) {
    MarkYield(*this, RoutineWait::EndOfFrame);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Routine childRoutine) {
    MarkYield(*this, RoutineWait::Child);
    // Release takes the coroutine frame from childRoutine, whose destructor would otherwise
    // destroy it. An empty Routine leaves no child, so the wait is reset to None.
    child = childRoutine.Release();
    if (child) child.promise().parent = Routine::Handle::from_promise(*this);
    else wait = RoutineWait::None;
    return {};
}

} // namespace wf
