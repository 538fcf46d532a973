/*
 * Turns the line from the target to the body into a unit vector and applies one impulse along it,
 * so distance does not change the strength.
 */
#include "game/setpieces/ForceApply.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"

namespace wf {

void ForceApply::ApplyForce(Transform* target) {
    Rigidbody* body = rb.Get();
    if (!body || !target) {
        Log::Warning("'", GetGameObject().GetName(), "': ForceApply needs its rb and a target; no impulse");
        return;
    }
    const Vec3 away = body->GetPosition() - target->GetPosition();
    const float distance = glm::length(away);
    // A body at the target's own position has no direction away; zero avoids the division and
    // gives no push. From a target at the origin, a body at (3,0,4) gets (0.6,0,0.8).
    const Vec3 unit = distance > 0.00001f ? away / distance : Vec3(0.0f);
    body->AddForce(unit * forceAmount, ForceMode::Impulse);
}

} // namespace wf

WF_COMPONENT(wf::ForceApply) {
    t.Field("rb", &wf::ForceApply::rb);
    t.Field("forceAmount", &wf::ForceApply::forceAmount);
    t.Method("ApplyForce", &wf::ForceApply::ApplyForce);
}
