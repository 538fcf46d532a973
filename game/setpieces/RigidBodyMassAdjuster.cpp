/*
 * Multiplies the mass of the body on its own object by HeavyFactor when the component starts, if
 * the heavy-bodies mode is on.
 */
#include "game/setpieces/RigidBodyMassAdjuster.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "game/core/PrefsHandler.h"

namespace wf {

// Overwrites any assigned reference.
void RigidBodyMassAdjuster::Awake() { rb.Reset(GetGameObject().GetComponent<Rigidbody>()); }

void RigidBodyMassAdjuster::Start() {
    Rigidbody* body = rb.Get();
    if (!body) {
        Log::Warning("'", GetGameObject().GetName(), "': RigidBodyMassAdjuster has no Rigidbody on its object");
        return;
    }
    // Scales the current mass: 2 becomes 8, and a second run would make it 32.
    if (PrefsHandler::UseHeavyRb) body->mass *= HeavyFactor;
}

} // namespace wf

WF_COMPONENT(wf::RigidBodyMassAdjuster) { t.Field("rb", &wf::RigidBodyMassAdjuster::rb); }
