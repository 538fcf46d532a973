/*
 * Turns a box's size and its object's scale into half extents, then builds the Bullet shape and
 * answers ray, sphere, volume and inner radius queries from them. Queries read the stored
 * dimensions rather than the size field, so an edited size does not reach them until the
 * dimensions are computed again.
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/QueryGeometry.h"

namespace wf {

void BoxCollider::GetShapeKey(float key[4]) const {
    key[0] = size.x;
    key[1] = size.y;
    key[2] = size.z;
    key[3] = 0;
}

bool BoxCollider::ComputeDimensions(const Vec3& scale, Dimensions& out) const {
    // The absolute scale keeps a mirrored object usable: size 2 at scale -3 gives a half extent of
    // 3. A negative size stays negative and is rejected below, as is zero.
    out.halfExtents = 0.5f * size * glm::abs(scale);
    if (!math::IsFinite(out.halfExtents) || !(std::min({out.halfExtents.x, out.halfExtents.y, out.halfExtents.z}) > 0)) {
        Log::Warning("physics: box collider on '", GetGameObject().GetName(), "' has size (", size.x, ", ", size.y, ", ",
                     size.z, ") at scale (", scale.x, ", ", scale.y, ", ", scale.z, "); it is left out");
        return false;
    }
    return true;
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Dimensions& d) const {
    auto shape = std::make_unique<btBoxShape>(btVector3(d.halfExtents.x, d.halfExtents.y, d.halfExtents.z));
    // Bullet rounds box corners by the margin inside the extents; keep the
    // rounding small against thin boxes.
    const float smallest = std::min({d.halfExtents.x, d.halfExtents.y, d.halfExtents.z});
    // A smallest half extent of 0.05 gives a margin of 0.01; from 0.2 upwards the 0.04 cap
    // applies.
    shape->setMargin(std::min(0.04f, 0.2f * smallest));
    return shape;
}

bool BoxCollider::RayLocal(const Vec3& origin, const Vec3& dir, float maxDistance, float& distance, Vec3& normal) const {
    return QueryGeometry::RayBox(origin, dir, maxDistance, GetDimensions().halfExtents, distance, normal);
}

bool BoxCollider::OverlapsSphereLocal(const Vec3& centre, float radius) const {
    return QueryGeometry::SphereOverlapsBox(centre, radius, GetDimensions().halfExtents);
}

float BoxCollider::GetVolume() const {
    const Vec3& h = GetDimensions().halfExtents;
    return 8.0f * h.x * h.y * h.z;
}

float BoxCollider::GetInnerRadius() const {
    const Vec3& h = GetDimensions().halfExtents;
    return std::min({h.x, h.y, h.z});
}

} // namespace wf
