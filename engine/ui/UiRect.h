#pragma once
// An axis-aligned rectangle: x, y is its lower-left corner (y up), in the
// units of whoever holds it (canvas units for layout, pixels on screen).
#include "engine/core/Math.h"

namespace wf {

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;

    Vec2 GetMin() const { return {x, y}; }
    Vec2 GetMax() const { return {x + width, y + height}; }
    Vec2 GetSize() const { return {width, height}; }
    Vec2 GetCenter() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included on the lower and left side only, so neighbours sharing an
    // edge never both contain a point.
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

} // namespace wf
