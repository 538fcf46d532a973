#pragma once
// Exact ray and sphere tests against the primitive shapes, each in the shape's
// own frame (centre at the origin). The queries use Bullet's broadphase to find
// candidates and these for the answer: closed-form results keep long rays
// exact to float precision, where Bullet's iterative convex casts drift.
// Rays take a unit direction; a ray starting inside a shape does not hit it.
// Algorithms: Ericson, Real-Time Collision Detection (2005), 5.3.2 (sphere),
// 5.3.3 (slabs), 5.3.7 (cylinder, here with spherical caps) and 5.1.9
// (closest point on a segment).
#include "engine/core/Math.h"

namespace wf {

class QueryGeometry {
public:
    static bool RaySphere(const Vec3& origin, const Vec3& dir, float maxDistance, float radius, float& distance,
                          Vec3& normal);
    static bool RayBox(const Vec3& origin, const Vec3& dir, float maxDistance, const Vec3& halfExtents,
                       float& distance, Vec3& normal);
    // Capsule along `axis` (0 X, 1 Y, 2 Z): cap centres at +-halfHeight.
    static bool RayCapsule(const Vec3& origin, const Vec3& dir, float maxDistance, float radius, float halfHeight,
                           int axis, float& distance, Vec3& normal);

    // Touching counts as overlapping.
    static bool SphereOverlapsSphere(const Vec3& centre, float radius, float otherRadius);
    static bool SphereOverlapsBox(const Vec3& centre, float radius, const Vec3& halfExtents);
    static bool SphereOverlapsCapsule(const Vec3& centre, float radius, float capsuleRadius, float halfHeight, int axis);
};

} // namespace wf
