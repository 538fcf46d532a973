#pragma once
// A capsule collider: a cylinder with hemispherical caps, `height` metres long
// overall (caps included) along the local axis `direction`, around `center`.
// A height below twice the radius makes a sphere.
#include "engine/physics/Collider.h"

namespace wf {

class CapsuleCollider : public Collider {
public:
    // Metres (scaled with the object: the radius by the larger of the two
    // cross axes, the height by the capsule's own axis).
    float radius = 0.5f;
    float height = 2.0f;
    // 0 = X, 1 = Y, 2 = Z.
    int direction = 1;

protected:
    void GetShapeKey(float key[4]) const override;
    bool ComputeDimensions(const Vec3& lossyScale, Dimensions& out) const override;
    std::unique_ptr<btCollisionShape> MakeShape(const Dimensions& d) const override;
    bool RayLocal(const Vec3& origin, const Vec3& dir, float maxDistance, float& distance, Vec3& normal) const override;
    bool OverlapsSphereLocal(const Vec3& centre, float radius) const override;
    float GetVolume() const override;
    float GetInnerRadius() const override;
};

} // namespace wf
