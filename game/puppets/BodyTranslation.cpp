/*
 * Polls the mouse button and one body's speed every frame, and latches a flag that ResetMe clears.
 */
#include "game/puppets/BodyTranslation.h"

#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"

namespace wf {

void BodyTranslation::Update() {
    if (Input::GetMouseButtonDown(ToggleButton)) _startChecking = !_startChecking;
    const Rigidbody* body = rbToCheckFor.Get();
    // The comparison is strict, so a velocityOffset of 0 never latches, even for a body at rest.
    // Switching the watching off leaves a latched flag set.
    if (_startChecking && !_tookAction && body && glm::length(body->GetVelocity()) < velocityOffset) _tookAction = true;
}

} // namespace wf

WF_COMPONENT(wf::BodyTranslation) {
    t.Field("parentObject", &wf::BodyTranslation::parentObject);
    t.Field("rbToCheckFor", &wf::BodyTranslation::rbToCheckFor);
    t.Field("velocityOffset", &wf::BodyTranslation::velocityOffset);
    t.Method("ResetMe", &wf::BodyTranslation::ResetMe);
}
