#pragma once
// The sun: one directional light, shining along its transform's forward (+Z).
// Only the first enabled light is used; more are ignored with a warning. No
// shadows: the flat-shaded look reads well without them on a phone.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace wf {

class Light final : public Component {
public:
    Color color = Color::White();
    float intensity = 1; // 0..8; 1 lights a surface facing it to its own colour

    Vec3 GetDirection() const;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace wf
