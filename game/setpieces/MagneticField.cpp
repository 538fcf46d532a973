/*
 * Queries the sphere afresh each physics step and hands the attractables it finds outside the dead
 * zone a unit direction and a force, which they apply themselves. No state is kept between steps.
 */
#include "game/setpieces/MagneticField.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"
#include "game/core/IAttractable.h"

namespace wf {

void MagneticField::FixedUpdate() {
    const Vec3 centre = GetTransform().GetPosition();
    for (Collider* collider : Physics::OverlapSphere(centre, attractionRadius)) {
        GameObject& other = collider->GetGameObject();
        IAttractable* attractable = other.GetComponent<IAttractable>();
        if (!attractable) continue;
        // Measured to the object's position, not to the collider that was found, so it can exceed
        // attractionRadius.
        Vec3 offset = centre - other.GetTransform().GetPosition();
        if (!attract) offset = -offset;
        const float distance = glm::length(offset);
        if (distance <= DeadZone) continue;
        if (!attractable->CanBeAttracted()) continue;
        const Vec3 unit = distance > 0.00001f ? offset / distance : Vec3(0.0f);
        // A strength of 8 gives 2 newtons at 2 m and 32 at 0.5 m.
        attractable->Attract(unit, attractionStrength / (distance * distance));
    }
}

} // namespace wf

WF_COMPONENT(wf::MagneticField) {
    t.Field("attractionStrength", &wf::MagneticField::attractionStrength);
    t.Field("attractionRadius", &wf::MagneticField::attractionRadius);
    t.Field("attract", &wf::MagneticField::attract);
}
