#pragma once
// A half-line in world space: where picking and aiming rays start and where
// they go. direction is unit length when it comes from a camera.
#include "engine/core/Math.h"

namespace wf {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace wf
