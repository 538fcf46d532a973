/*
 * Holds what the joint kinds share: which body a joint sits on, where its two anchors are and
 * whether it is broken. Enabling adds the joint to the current PhysicsWorld; disabling or
 * destroying it takes it out through the stored _world. Configure settles the connected anchor
 * that GetWorldConnectedAnchor turns into a world position.
 */
#include "engine/physics/Joint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace wf {
namespace {

// A point given in an object's local space (scaled with it) in world space,
// with the object where the simulation has it.
Vec3 LocalToWorld(const Rigidbody& body, const Vec3& local) {
    return body.GetPosition() + body.GetRotation() * (local * body.GetTransform().GetLossyScale());
}

// Undoes LocalToWorld in reverse order: position, rotation, then scale. With no rotation, a body
// at x = 1 with scale 2 maps world x = 5 to local 2. An axis of zero scale keeps its undivided
// offset, so no infinity or NaN arises from the division.
Vec3 WorldToLocal(const Rigidbody& body, const Vec3& world) {
    const Vec3 scale = body.GetTransform().GetLossyScale();
    const Vec3 unscaled = glm::inverse(body.GetRotation()) * (world - body.GetPosition());
    auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    return {div(unscaled.x, scale.x), div(unscaled.y, scale.y), div(unscaled.z, scale.z)};
}

} // namespace

Joint::~Joint() {
    if (_registered && _world) _world->RemoveJoint(*this);
}

void Joint::OnEnable() { PhysicsWorld::Get().AddJoint(*this); }

void Joint::OnDisable() {
    if (_world) _world->RemoveJoint(*this);
}

Rigidbody* Joint::GetBody() const {
    // Asked for every step for every joint: keep the answer while its body lives.
    if (Rigidbody* cached = _cachedBody.Get(); cached && !cached->IsDestroyPending()) return cached;
    Rigidbody* body = GetGameObject().GetComponent<Rigidbody>();
    _cachedBody = Ref<Rigidbody>(body);
    return body;
}

void Joint::Break() {
    // Teardown runs once however often Break is called.
    if (!_broken) MarkBroken();
}

void Joint::MarkBroken() {
    _broken = true;
    Teardown();
}

void Joint::Configure(Rigidbody& own, Rigidbody* other) {
    if (!autoConfigureConnectedAnchor) {
        _resolvedConnectedAnchor = connectedAnchor;
        return;
    }
    // The bodies move between calls, so resolving again each time would drag the connected anchor
    // along with them. It is redone only for another body or an edited anchor field.
    if (_configured && _configuredOther == other && _configuredAnchorField == anchor &&
        _configuredConnectedField == connectedAnchor)
        return;
    const Vec3 world = LocalToWorld(own, anchor);
    _resolvedConnectedAnchor = other ? WorldToLocal(*other, world) : world;
    connectedAnchor = _resolvedConnectedAnchor;
    _configured = true;
    _configuredOther = other;
    _configuredAnchorField = anchor;
    // Recorded after connectedAnchor was overwritten above; the old value would look like an edit
    // on the next call.
    _configuredConnectedField = connectedAnchor;
}

void Joint::SetSolverPasses(const Joint& joint, int passes) {
    // The world owns the constraint; the count is all that is touched.
    if (joint._watched) const_cast<btTypedConstraint*>(joint._watched)->setOverrideNumSolverIterations(passes);
}

Vec3 Joint::GetWorldAnchor() const {
    const Rigidbody* own = GetBody();
    return own ? LocalToWorld(*own, anchor) : GetTransform().TransformPoint(anchor);
}

Vec3 Joint::GetWorldConnectedAnchor() const {
    // Until Configure has run in auto mode there is no resolved anchor, so the field itself is
    // used.
    const Vec3 local = autoConfigureConnectedAnchor && _configured ? _resolvedConnectedAnchor : connectedAnchor;
    if (const Rigidbody* other = connectedBody.Get()) return LocalToWorld(*other, local);
    return local;
}

} // namespace wf
