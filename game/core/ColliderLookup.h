#pragma once
// How gameplay finds what it touched: the first T on the collider's own
// object, else on the object of the body the collider belongs to. A puppet
// part's extra collider or a barrel's hoop is as much that thing as the
// object carrying the component.
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace wf {

template <class T> T* FindOnTouched(Collider* collider) {
    if (!collider) return nullptr;
    GameObject& own = collider->GetGameObject();
    if (T* found = own.GetComponent<T>()) return found;
    Rigidbody* body = collider->GetAttachedRigidbody();
    if (body && &body->GetGameObject() != &own) return body->GetGameObject().GetComponent<T>();
    return nullptr;
}

} // namespace wf
