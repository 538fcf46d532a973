/*
 * Gives one impulse per call to the body set in rb, and only warns when there is none.
 */
#include "game/setpieces/ApplyForce.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"

namespace wf {

void ApplyForce::ApplyForceToThis() {
    Rigidbody* body = rb.Get();
    if (!body) {
        Log::Warning("'", GetGameObject().GetName(), "': ApplyForce.rb is not set; no impulse");
        return;
    }
    // A kinematic body ignores forces, so it is freed first.
    body->isKinematic = false;
    // A direction of (0,2,0) and a forceAmount of 5 give an impulse of (0,10,0).
    body->AddForce(direction * forceAmount, ForceMode::Impulse);
}

} // namespace wf

WF_COMPONENT(wf::ApplyForce) {
    t.Field("rb", &wf::ApplyForce::rb);
    t.Field("direction", &wf::ApplyForce::direction);
    t.Field("forceAmount", &wf::ApplyForce::forceAmount);
    t.Method("ApplyForceToThis", &wf::ApplyForce::ApplyForceToThis);
}
