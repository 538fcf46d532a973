/*
 * Turns a capsule's radius, overall height and direction into a world-unit radius, half height and
 * axis, from which the Bullet shape and the query answers are made. The half height covers only
 * the straight part between the cap centres, and later code relies on that meaning.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/QueryGeometry.h"

namespace wf {

void CapsuleCollider::GetShapeKey(float key[4]) const {
    key[0] = radius;
    key[1] = height;
    key[2] = static_cast<float>(direction);
    key[3] = 0;
}

bool CapsuleCollider::ComputeDimensions(const Vec3& scale, Dimensions& out) const {
    int axis = direction;
    if (axis < 0 || axis > 2) {
        Log::Warning("physics: capsule collider on '", GetGameObject().GetName(), "' has direction ", direction,
                     " (expected 0, 1 or 2); using 1 (Y)");
        // Only the computed axis falls back to Y; the direction field keeps its bad value, so
        // shape and queries must read the axis from the dimensions.
        axis = 1;
    }
    const Vec3 s = glm::abs(scale);
    // The modulo picks the two axes across the capsule: for axis 1 they are 2 and 0.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    out.axis = axis;
    out.radius = radius * across;
    // The height includes both caps, so one radius comes off each half: height 2 and radius 0.5 at
    // scale 1 leave 0.5. A shorter capsule is held at 0, a sphere.
    out.halfHeight = std::max(0.0f, 0.5f * height * s[axis] - out.radius);
    if (!std::isfinite(out.radius) || !(out.radius > 0) || !std::isfinite(out.halfHeight)) {
        Log::Warning("physics: capsule collider on '", GetGameObject().GetName(), "' has radius ", radius,
                     " and height ", height, " at scale (", scale.x, ", ", scale.y, ", ", scale.z, "); it is left out");
        return false;
    }
    return true;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const Dimensions& d) const {
    // Bullet wants the length between the cap centres, not the overall height.
    const float cylinder = 2.0f * d.halfHeight;
    switch (d.axis) {
    case 0: return std::make_unique<btCapsuleShapeX>(d.radius, cylinder);
    case 2: return std::make_unique<btCapsuleShapeZ>(d.radius, cylinder);
    default: return std::make_unique<btCapsuleShape>(d.radius, cylinder);
    }
}

bool CapsuleCollider::RayLocal(const Vec3& origin, const Vec3& dir, float maxDistance, float& distance,
                               Vec3& normal) const {
    const Dimensions& d = GetDimensions();
    return QueryGeometry::RayCapsule(origin, dir, maxDistance, d.radius, d.halfHeight, d.axis, distance, normal);
}

bool CapsuleCollider::OverlapsSphereLocal(const Vec3& centre, float r) const {
    const Dimensions& d = GetDimensions();
    return QueryGeometry::SphereOverlapsCapsule(centre, r, d.radius, d.halfHeight, d.axis);
}

float CapsuleCollider::GetVolume() const {
    const Dimensions& d = GetDimensions();
    // Cylinder plus two half spheres, sharing the factor pi times radius squared.
    return math::Pi * d.radius * d.radius * (2.0f * d.halfHeight + 4.0f / 3.0f * d.radius);
}

float CapsuleCollider::GetInnerRadius() const { return GetDimensions().radius; }

} // namespace wf
