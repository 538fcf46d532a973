#pragma once
// Frees its body and gives it an impulse of direction x forceAmount; the
// direction is not normalised, so its length scales the shove.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace wf {

class Rigidbody;

class ApplyForce : public Component {
public:
    // Designer-set.
    Ref<Rigidbody> rb;
    Vec3 direction{0.0f};
    float forceAmount = 0; // newton-seconds per unit of direction

    void ApplyForceToThis();
};

} // namespace wf
