#pragma once
// A box collider: `size` metres along the object's local axes, around `center`.
#include "engine/physics/Collider.h"

namespace wf {

class BoxCollider : public Collider {
public:
    // Metres, local axes (scaled with the object).
    Vec3 size{1.0f, 1.0f, 1.0f};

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
