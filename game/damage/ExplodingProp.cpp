/*
 * Waits for a first explosion, then frees the prop's body and gives it a single impulse; later
 * explosions are ignored.
 */
#include "game/damage/ExplodingProp.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"

namespace wf {

void ExplodingProp::Awake() {
    if (Rigidbody* own = GetGameObject().GetComponent<Rigidbody>()) rb.Reset(own);
}

void ExplodingProp::Explode(Transform* source) {
    if (_isExploded) return;
    // Set before the body check, so a prop without a body warns once, not at every blast.
    _isExploded = true;
    Rigidbody* body = rb.Get();
    if (!body) {
        Log::Warning("prop '", GetGameObject().GetName(), "': ExplodingProp.rb is not set and it has no Rigidbody; "
                     "the blast leaves it where it is");
        return;
    }
    // A kinematic body does not respond to forces, so it must be freed before the impulse.
    body->isKinematic = false;
    const Vec3 from = source ? source->GetPosition() : body->GetPosition();
    // With explodingForce 2, an offset of (3, 0, 0) and addingDirection (0, 1, 0), the impulse is
    // (6, 2, 0).
    body->AddForce(explodingForce * ((GetTransform().GetPosition() - from) + addingDirection), ForceMode::Impulse);
}

} // namespace wf

WF_COMPONENT(wf::ExplodingProp) {
    t.Field("rb", &wf::ExplodingProp::rb);
    t.Field("explodingForce", &wf::ExplodingProp::explodingForce);
    t.Field("addingDirection", &wf::ExplodingProp::addingDirection);
}
