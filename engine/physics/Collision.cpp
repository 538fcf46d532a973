/*
 * Resolves the other side of a contact through weak references, giving null once it is gone.
 */
#include "engine/physics/Collision.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace wf {

GameObject* Collision::GetGameObject() const {
    Collider* other = _other.Get();
    return other ? &other->GetGameObject() : nullptr;
}

Transform* Collision::GetTransform() const {
    // The body comes first, so a collider on a child object yields its body's transform.
    if (Rigidbody* body = _otherBody.Get()) return &body->GetTransform();
    if (Collider* other = _other.Get()) return &other->GetTransform();
    return nullptr;
}

} // namespace wf
