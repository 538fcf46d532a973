/*
 * Turns a radius and the object's scale into one scaled radius, from which the Bullet shape, the
 * local ray and overlap tests, the volume and the inner radius are then worked out.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/QueryGeometry.h"

namespace wf {

void SphereCollider::GetShapeKey(float key[4]) const {
    key[0] = radius;
    // Unused slots are zeroed so the key varies with the radius alone; scale is not part of it.
    key[1] = key[2] = key[3] = 0;
}

bool SphereCollider::ComputeDimensions(const Vec3& scale, Dimensions& out) const {
    const Vec3 s = glm::abs(scale);
    // Absolute values let a mirrored object keep a positive size: radius 0.5 at scale (1, -3, 2)
    // gives 1.5.
    out.radius = radius * std::max({s.x, s.y, s.z});
    // Written as a negated comparison, so zero, negative and NaN radii all fail; infinity is
    // caught by the first test.
    if (!std::isfinite(out.radius) || !(out.radius > 0)) {
        Log::Warning("physics: sphere collider on '", GetGameObject().GetName(), "' has radius ", radius,
                     " at scale (", scale.x, ", ", scale.y, ", ", scale.z, "); it is left out");
        return false;
    }
    return true;
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const Dimensions& d) const {
    return std::make_unique<btSphereShape>(d.radius);
}

bool SphereCollider::RayLocal(const Vec3& origin, const Vec3& dir, float maxDistance, float& distance,
                              Vec3& normal) const {
    return QueryGeometry::RaySphere(origin, dir, maxDistance, GetDimensions().radius, distance, normal);
}

bool SphereCollider::OverlapsSphereLocal(const Vec3& centre, float r) const {
    return QueryGeometry::SphereOverlapsSphere(centre, r, GetDimensions().radius);
}

float SphereCollider::GetVolume() const {
    const float r = GetDimensions().radius;
    // Cubic metres at the scaled radius: 1.5 gives about 14.1.
    return 4.0f / 3.0f * math::Pi * r * r * r;
}

float SphereCollider::GetInnerRadius() const { return GetDimensions().radius; }

} // namespace wf
