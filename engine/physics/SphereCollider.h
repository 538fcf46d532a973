#pragma once
// A sphere collider of `radius` around `center`. Under non-uniform scale the
// sphere takes the largest scale axis.
#include "engine/physics/Collider.h"

namespace wf {

class SphereCollider : public Collider {
public:
    // Metres (scaled with the object).
    float radius = 0.5f;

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
