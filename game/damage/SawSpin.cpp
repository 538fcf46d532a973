/*
 * Splits one rotation between two callbacks so that at most one of them acts: the physics step
 * drives a kinematic body, the frame update turns the transform when there is no body at all. A
 * body that is not kinematic is turned by neither.
 */
#include "game/damage/SawSpin.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"

namespace wf {

namespace {
Quat Turn(const Vec3& axis, float degrees) {
    const float len = glm::length(axis);
    // A zero axis cannot be normalised; the identity rotation leaves the blade still.
    if (len <= 0) return Quat(1, 0, 0, 0);
    return glm::angleAxis(glm::radians(degrees), axis / len);
}
} // namespace

void SawSpin::FixedUpdate() {
    Rigidbody* body = GetGameObject().GetComponent<Rigidbody>();
    if (!body || !body->isKinematic) return;
    // Multiplying on the right keeps the axis local. At 540 degrees per second, a 0.02 s step
    // turns 10.8 degrees.
    body->MoveRotation(GetTransform().GetRotation() * Turn(axis, degreesPerSecond * Time::FixedDeltaTime()));
}

void SawSpin::Update() {
    if (GetGameObject().GetComponent<Rigidbody>()) return;
    GetTransform().SetLocalRotation(GetTransform().GetLocalRotation() * Turn(axis, degreesPerSecond * Time::DeltaTime()));
}

} // namespace wf

WF_COMPONENT(wf::SawSpin) {
    t.Field("degreesPerSecond", &wf::SawSpin::degreesPerSecond);
    t.Field("axis", &wf::SawSpin::axis);
}
