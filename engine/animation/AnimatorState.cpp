/*
 * Binds the state's data names to its fields and works out, from the state and its optional clip,
 * whether it repeats and how long one pass lasts.
 */
#include "engine/animation/AnimatorState.h"

#include "engine/reflect/Reflect.h"

WF_ENUM(wf::StateLoop) {
    t.Value("FromClip", wf::StateLoop::FromClip);
    t.Value("Loop", wf::StateLoop::Loop);
    t.Value("Once", wf::StateLoop::Once);
}

WF_RECORD(wf::AnimatorState) {
    t.Field("name", &wf::AnimatorState::name);
    t.Field("clip", &wf::AnimatorState::clip);
    t.Field("speed", &wf::AnimatorState::speed);
    t.Field("loop", &wf::AnimatorState::loop);
    t.Field("transitions", &wf::AnimatorState::transitions);
}

namespace wf {

bool AnimatorState::IsLooping() const {
    switch (loop) {
    case StateLoop::Loop: return true;
    case StateLoop::Once: return false;
    case StateLoop::FromClip: break;
    }
    // Reached only for FromClip; a state without a clip does not loop.
    return clip && clip->loop;
}

double AnimatorState::GetLength() const {
    const double length = clip ? clip->GetLength() : 0.0;
    // The test is false for NaN as well as for 0, so either gives 1.
    return length > 0 ? length : 1.0;
}

} // namespace wf
