#pragma once
// Turns a saw blade about its local axis. With a kinematic body on the
// object it turns through the physics (so parts touching it meet a moving
// edge); without one, only the transform turns.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace wf {

class SawSpin : public Component {
public:
    // Designer-set.
    float degreesPerSecond = 540;
    Vec3 axis{0, 0, 1}; // local

    void FixedUpdate() override;
    void Update() override;
};

} // namespace wf
