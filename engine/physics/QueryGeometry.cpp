/*
 * Answers ray and sphere queries in the shape's own frame with closed formulas. The ray tests
 * widen their input to double and narrow only the result; sphere rays and capsule caps share one
 * helper that finds the entry point. A ray test writes its distance and normal only when it
 * returns true, and relies on a unit direction. The overlap tests find the shape's closest point,
 * or core point, to the query sphere and compare squared distances, which avoids square roots.
 */
#include "engine/physics/QueryGeometry.h"

#include <algorithm>
#include <cmath>

namespace wf {
namespace {

using DVec3 = glm::dvec3;

// Nearest root of |o + t d|^2 = r^2 with t >= 0, for a ray that starts
// outside. Solved about the point of closest approach, which keeps the
// discriminant accurate for far origins (Haines et al., "Precision
// Improvements for Ray/Sphere Intersection", Ray Tracing Gems, 2019).
bool SphereEntry(const DVec3& o, const DVec3& d, double r, double& t) {
    // Negative strictly inside the sphere; a start on the surface still counts as outside.
    const double c = glm::dot(o, o) - r * r;
    if (c < 0.0) return false; // inside
    const double b = glm::dot(o, d);
    if (b > 0.0) return false; // outside and pointing away
    const DVec3 closest = o - b * d;
    // The square of half the chord the ray cuts. From (0, 0, -5) along +Z with radius 1, b is -5,
    // the closest point is the centre, h is 1 and t is 5 - 1 = 4.
    const double h = r * r - glm::dot(closest, closest);
    if (h < 0.0) return false;
    t = -b - std::sqrt(h);
    // Rounding can put a start on the surface slightly behind itself.
    if (t < 0.0) t = 0.0;
    return true;
}

} // namespace

bool QueryGeometry::RaySphere(const Vec3& origin, const Vec3& dir, float maxDistance, float radius, float& distance,
                              Vec3& normal) {
    double t = 0;
    const DVec3 o(origin), d(dir);
    if (!SphereEntry(o, d, radius, t) || t > maxDistance) return false;
    distance = static_cast<float>(t);
    const DVec3 p = o + d * t;
    const double len = glm::length(p);
    // The hit point can coincide with the centre when the radius is zero; the normal then faces
    // back along the ray.
    normal = len > 0 ? Vec3(p / len) : -dir;
    return true;
}

bool QueryGeometry::RayBox(const Vec3& origin, const Vec3& dir, float maxDistance, const Vec3& half, float& distance,
                           Vec3& normal) {
    // Each axis narrows the interval in which the ray is between both faces. From (-5, 0, 0) along
    // +X against half extents of 1, X gives 4 to 6 and the other axes are parallel, so the hit is
    // at 4 with normal -X.
    double tMin = -1e300, tMax = 1e300;
    int axis = -1;
    double sign = 0;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const double o = origin[i], d = dir[i], h = half[i];
        // Stays true only if no axis is outside; a start exactly on a face counts as inside.
        if (o < -h || o > h) inside = false;
        if (std::abs(d) < 1e-12) {
            if (o < -h || o > h) return false; // parallel and outside this slab
            continue;
        }
        double t1 = (-h - o) / d, t2 = (h - o) / d;
        double s = -1; // entering through the -h face
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        // The last slab entered is where the ray meets the box. On a tie, at an edge, the earlier
        // axis keeps the normal.
        if (t1 > tMin) {
            tMin = t1;
            axis = i;
            sign = s;
        }
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return false;
    }
    // Also rejects a direction with no usable axis and a box that lies behind the start.
    if (inside || axis < 0 || tMin < 0.0 || tMin > maxDistance) return false;
    distance = static_cast<float>(tMin);
    normal = Vec3(0.0f);
    normal[axis] = static_cast<float>(sign);
    return true;
}

bool QueryGeometry::RayCapsule(const Vec3& origin, const Vec3& dir, float maxDistance, float radius, float halfHeight,
                               int axis, float& distance, Vec3& normal) {
    const DVec3 o(origin), d(dir);
    DVec3 a(0.0);
    a[axis] = 1.0;
    const double r = radius, hh = halfHeight;
    // Inside: closer to the core segment than the radius.
    const double along = std::clamp(glm::dot(o, a), -hh, hh);
    if (glm::length(o - a * along) < r) return false;

    double best = 1e300;
    DVec3 bestNormal(0.0);
    // The cylinder between the caps.
    const DVec3 oPerp = o - a * glm::dot(o, a);
    const DVec3 dPerp = d - a * glm::dot(d, a);
    const double A = glm::dot(dPerp, dPerp);
    // A ray along the capsule's axis has no perpendicular part to divide by, and can only enter
    // through a cap.
    if (A > 1e-18) {
        const double B = glm::dot(oPerp, dPerp);
        const double C = glm::dot(oPerp, oPerp) - r * r;
        // Closest-approach form, as for the sphere.
        const DVec3 closest = oPerp - dPerp * (B / A);
        const double h = r * r - glm::dot(closest, closest);
        // A start within the endless cylinder (C < 0) but outside the capsule lies beyond an end,
        // so it must enter through a cap.
        if (h >= 0.0 && (C >= 0.0 && B <= 0.0)) {
            // h * A equals B * B - A * C, the usual discriminant. For radius 0.5 and a ray from x
            // = -3 along +X across a Y capsule, A is 1, B is -3 and h is 0.25, so t is 2.5.
            const double t = (-B - std::sqrt(h * A)) / A;
            const double y = glm::dot(o + d * t, a);
            if (t >= 0.0 && y >= -hh && y <= hh) {
                best = t;
                bestNormal = (oPerp + dPerp * t) / r;
            }
        }
    }
    // The caps.
    for (double s : {-1.0, 1.0}) {
        const DVec3 c = a * (s * hh);
        double t = 0;
        // Full spheres will do for the caps: from outside, the half within the cylinder cannot be
        // reached before the cylinder's surface, so the smallest t wins.
        if (SphereEntry(o - c, d, r, t) && t < best) {
            best = t;
            bestNormal = glm::normalize(o + d * t - c);
        }
    }
    // A miss leaves `best` at 1e300, beyond any finite maxDistance.
    if (best > maxDistance) return false;
    distance = static_cast<float>(best);
    normal = Vec3(glm::normalize(bestNormal));
    return true;
}

bool QueryGeometry::SphereOverlapsSphere(const Vec3& centre, float radius, float otherRadius) {
    const float reach = radius + otherRadius;
    return glm::dot(centre, centre) <= reach * reach;
}

bool QueryGeometry::SphereOverlapsBox(const Vec3& centre, float radius, const Vec3& half) {
    // A centre inside the box is its own closest point, so the offset is zero and it overlaps at
    // any radius. A centre at x = 3 against a half extent of 1 needs a radius of at least 2.
    const Vec3 closest = glm::clamp(centre, -half, half);
    const Vec3 offset = centre - closest;
    return glm::dot(offset, offset) <= radius * radius;
}

bool QueryGeometry::SphereOverlapsCapsule(const Vec3& centre, float radius, float capsuleRadius, float halfHeight,
                                          int axis) {
    Vec3 a(0.0f);
    a[axis] = 1.0f;
    // The nearest point on the core segment reduces the capsule to a sphere test against that
    // point.
    const float along = std::clamp(glm::dot(centre, a), -halfHeight, halfHeight);
    const Vec3 offset = centre - a * along;
    const float reach = radius + capsuleRadius;
    return glm::dot(offset, offset) <= reach * reach;
}

} // namespace wf
