#pragma once
// An impulse of forceAmount on its body, straight away from a target.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wf {

class Rigidbody;
class Transform;

class ForceApply : public Component {
public:
    // Designer-set.
    Ref<Rigidbody> rb;
    float forceAmount = 0; // newton-seconds

    void ApplyForce(Transform* target);
};

} // namespace wf
