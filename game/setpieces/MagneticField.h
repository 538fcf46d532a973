#pragma once
// Pulls (attract) or pushes every attractable body in its sphere, each
// physics step, with attractionStrength / distance^2 newtons along the line
// to the field's centre. Bodies within 0.25 m of the centre are left alone
// (the law blows up there); a body with several colliders in the sphere is
// acted on once per collider.
#include "engine/core/Component.h"

namespace wf {

class MagneticField : public Component {
public:
    static constexpr float DeadZone = 0.25f; // metres

    // Designer-set.
    float attractionStrength = 0; // newton-square-metres
    float attractionRadius = 0;   // metres
    bool attract = true;          // false pushes away

    void FixedUpdate() override;
};

} // namespace wf
