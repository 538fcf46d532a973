#include "game/damage/BodySpeed.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

namespace wf {

void BodySpeed::Sample(const Rigidbody* body) {
    _sampled = body;
    _speed = body ? glm::length(body->GetVelocity()) : 0.0f;
}

float BodySpeed::Of(const Rigidbody* body) const {
    if (!body) return 0.0f;
    // Inside a step (its contacts and triggers) the speed from before it;
    // elsewhere the body's speed now.
    if (body == _sampled && Time::InFixedStep()) return _speed;
    return glm::length(body->GetVelocity());
}

} // namespace wf
