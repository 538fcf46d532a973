/*
 * Binds a transition's authored fields to their data names; destinationIndex and triggerId are
 * left out, being derived from destination and trigger when the layer is read.
 */
#include "engine/animation/AnimatorTransition.h"

#include "engine/reflect/Reflect.h"

WF_RECORD(wf::AnimatorTransition) {
    t.Field("destination", &wf::AnimatorTransition::destination);
    t.Field("trigger", &wf::AnimatorTransition::trigger);
    t.Field("exitTime", &wf::AnimatorTransition::exitTime);
    t.Field("duration", &wf::AnimatorTransition::duration);
    t.Field("offset", &wf::AnimatorTransition::offset);
    t.Field("canTransitionToSelf", &wf::AnimatorTransition::canTransitionToSelf);
}
