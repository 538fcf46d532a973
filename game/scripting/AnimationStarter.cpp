/*
 * Plays a named animator state from a chosen point when the component starts, finding the animator
 * on its own object if none was set.
 */
#include "game/scripting/AnimationStarter.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"

namespace wf {

void AnimationStarter::Start() {
    // The lookup may find nothing; PlayAnimationFromTime deals with that by warning and returning.
    if (!animator) animator = GetGameObject().GetComponent<Animator>();
    PlayAnimationFromTime(animationName, startTime);
}

void AnimationStarter::PlayAnimationFromTime(std::string name, float time) {
    Animator* a = animator.Get();
    if (!a) {
        Log::Warning("'", GetGameObject().GetName(), "': AnimationStarter has no animator; '", name, "' not played");
        return;
    }
    a->StopPlayback();
    // The time is a fraction of the clip, so 0.25 begins a quarter of the way in.
    a->Play(name, 0, time);
}

// Only stores the value: Start has its own call behind it by then, so a clip already playing does
// not jump.
void AnimationStarter::SetStartTime(float newStartTime) { startTime = newStartTime; }

} // namespace wf

WF_COMPONENT(wf::AnimationStarter) {
    t.Field("animator", &wf::AnimationStarter::animator);
    t.Field("animationName", &wf::AnimationStarter::animationName);
    t.Field("startTime", &wf::AnimationStarter::startTime);
    t.Method("SetStartTime", &wf::AnimationStarter::SetStartTime);
}
