/*
 * Gives game code access to a simulated body whose Bullet counterpart is built and owned jointly
 * with PhysicsWorld. Most calls first obtain the Bullet body through one of two accessors, which
 * have pending structural changes carried out; the one used for changes also applies the current
 * fields. Without a Bullet body, velocities go to pending values, poses come from the transform,
 * and forces are dropped. Moves requested for a step are only stored here and take effect when the
 * world syncs.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace wf {

using bt::ToBt;
using bt::ToVec3;

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // The world keeps pointers to its bodies, so a body still registered has to leave before its
    // memory goes.
    if (_registered && _world) _world->RemoveBody(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().AddBody(*this); }

void Rigidbody::OnDisable() {
    if (_world) _world->RemoveBody(*this);
}

// For calls that change the body. The result can be null, and callers must check it. During a step
// the body is returned untouched, as nothing may be rebuilt then.
btRigidBody* Rigidbody::Body() const {
    if (!_registered || !_world) return nullptr;
    if (_world->_inStep) return _body.get();
    // Colliders or shapes changed since the last sync: the body is rebuilt now, so that what the
    // caller sets lands on the new one.
    if (_shapeDirty || _world->_structureDirty) _world->SyncStructure();
    // Fields set just before a call count for it: "isKinematic = false, then
    // AddForce" must push.
    if (_body) _world->ApplyBodySettings(const_cast<Rigidbody&>(*this), false);
    return _body.get();
}

btRigidBody* Rigidbody::ReadBody() const {
    // Reading the state needs the body built, not the latest designer
    // fields applied; skipping that comparison keeps per-step reads (the
    // ragdoll's pins read every muscle) cheap.
    if (!_registered || !_world) return nullptr;
    if (_world->_inStep) return _body.get();
    if (_shapeDirty || _world->_structureDirty) _world->SyncStructure();
    return _body.get();
}

Vec3 Rigidbody::GetVelocity() const {
    if (btRigidBody* b = ReadBody()) return ToVec3(b->getLinearVelocity());
    return _pendingVelocity;
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
    btRigidBody* b = Body();
    if (!b) {
        _pendingVelocity = velocity;
        return;
    }
    // The factor removes frozen axes: a linear factor of (1, 0, 1) turns (2, 3, 4) into (2, 0, 4).
    b->setLinearVelocity(ToBt(velocity) * b->getLinearFactor());
    // A zero velocity does not wake the body, so stopping a sleeping one leaves it asleep.
    if (velocity != Vec3(0.0f)) b->activate(true);
}

Vec3 Rigidbody::GetAngularVelocity() const {
    if (btRigidBody* b = ReadBody()) return ToVec3(b->getAngularVelocity());
    return _pendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vec3& angularVelocity) {
    btRigidBody* b = Body();
    if (!b) {
        _pendingAngularVelocity = angularVelocity;
        return;
    }
    // As for the linear velocity, frozen axes are masked out and only a non-zero spin wakes the
    // body.
    b->setAngularVelocity(ToBt(angularVelocity) * b->getAngularFactor());
    if (angularVelocity != Vec3(0.0f)) b->activate(true);
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
    btRigidBody* b = ReadBody();
    if (!b) return _pendingVelocity;
    // Bullet expects the offset from the centre of mass in world axes and adds the spin's share to
    // the linear velocity. The fallback above has no spin in it.
    return ToVec3(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getCenterOfMassPosition()));
}

Vec3 Rigidbody::GetPosition() const {
    // Called for its effect: a pending rebuild is done first. ObjectPose then reads the simulated
    // pose, which can be ahead of an interpolated transform.
    ReadBody();
    Vec3 p;
    Quat q;
    PhysicsWorld::ObjectPose(*this, p, q);
    return p;
}

Quat Rigidbody::GetRotation() const {
    ReadBody();
    Vec3 p;
    Quat q;
    PhysicsWorld::ObjectPose(*this, p, q);
    return q;
}

void Rigidbody::SetPosition(const Vec3& position) {
    GetTransform().SetPosition(position);
    if (Body()) {
        _world->PlaceBodyAtTransform(*this, !isKinematic);
        // The body is already in place, and taking the stamp now keeps SyncBody from placing it a
        // second time.
        _seenStamp = GetTransform().GetChangeStamp();
    }
}

void Rigidbody::SetRotation(const Quat& rotation) {
    GetTransform().SetRotation(rotation);
    if (Body()) {
        _world->PlaceBodyAtTransform(*this, !isKinematic);
        _seenStamp = GetTransform().GetChangeStamp();
    }
}

void Rigidbody::MovePosition(const Vec3& position) {
    // A move target is a whole pose, so the half not given is filled with the current one. With a
    // target already set, it is kept, which lets MovePosition and MoveRotation be combined in
    // either order.
    if (!_hasMoveTarget) _moveRotation = GetRotation();
    _hasMoveTarget = true;
    _movePosition = position;
}

void Rigidbody::MoveRotation(const Quat& rotation) {
    if (!_hasMoveTarget) _movePosition = GetPosition();
    _hasMoveTarget = true;
    _moveRotation = glm::normalize(rotation);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    btRigidBody* b = Body();
    if (!b || b->isStaticOrKinematicObject()) return;
    // A body with no inverse mass gets 0 here, which makes the two mass-independent modes do
    // nothing.
    const float m = b->getInvMass() > 0 ? 1.0f / b->getInvMass() : 0.0f;
    switch (mode) {
    case ForceMode::Force: _force += force; break;
    // Scaled by mass so that the mass cancels out: an acceleration of 3 on a mass of 4 adds a
    // force of 12. Forces add up in _force, while impulses change the velocity at once.
    case ForceMode::Acceleration: _force += force * m; break;
    case ForceMode::Impulse: b->applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: b->applyCentralImpulse(ToBt(force * m)); break;
    }
    b->activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    btRigidBody* b = Body();
    if (!b || b->isStaticOrKinematicObject()) return;
    // World inertia from the principal moments: R diag(I) R^T.
    auto inertiaTimes = [&](const Vec3& v) {
        const btMatrix3x3& r = b->getWorldTransform().getBasis();
        const btVector3 local = r.transpose() * ToBt(v);
        const btVector3 inv = b->getInvInertiaDiagLocal();
        btVector3 scaled;
        // Dividing by the inverse inertia multiplies by the inertia: 3 with an inverse of 0.5
        // gives 6. An axis with no inverse cannot turn and gets 0.
        for (int i = 0; i < 3; ++i) scaled[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
        return r * scaled;
    };
    switch (mode) {
    case ForceMode::Force: _torque += torque; break;
    case ForceMode::Acceleration: _torque += ToVec3(inertiaTimes(torque)); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(ToBt(torque)); break;
    case ForceMode::VelocityChange: b->applyTorqueImpulse(inertiaTimes(torque)); break;
    }
    b->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPosition, ForceMode mode) {
    btRigidBody* b = Body();
    if (!b || b->isStaticOrKinematicObject()) return;
    // The lever arm starts at the centre of mass, not the object's origin. An arm of (1, 0, 0) and
    // a force of (0, 2, 0) give a torque of (0, 0, 2).
    const Vec3 arm = worldPosition - ToVec3(b->getCenterOfMassPosition());
    const float m = b->getInvMass() > 0 ? 1.0f / b->getInvMass() : 0.0f;
    switch (mode) {
    case ForceMode::Force:
        _force += force;
        _torque += glm::cross(arm, force);
        break;
    case ForceMode::Acceleration:
        _force += force * m;
        _torque += glm::cross(arm, force * m);
        break;
    case ForceMode::Impulse: b->applyImpulse(ToBt(force), ToBt(arm)); break;
    case ForceMode::VelocityChange: b->applyImpulse(ToBt(force * m), ToBt(arm)); break;
    }
    b->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier, ForceMode mode) {
    btRigidBody* b = Body();
    if (!b || b->isStaticOrKinematicObject()) return;
    const Vec3 com = ToVec3(b->getCenterOfMassPosition());
    const float distance = glm::length(com - centre);
    float falloff = 1.0f;
    // The force fades linearly to nothing at the radius: at 4 of 10 metres, a force of 50 becomes
    // 30. A radius of zero or less means full force at any distance.
    if (radius > 0.0f) {
        if (distance > radius) return;
        falloff = 1.0f - distance / radius;
    }
    // Lowering the centre tilts the push upwards. The falloff above still uses the real centre, so
    // the modifier changes only the direction.
    const Vec3 offset = com - (centre - math::Up() * upwardsModifier);
    const float length = glm::length(offset);
    if (!(length > 1e-6f)) return; // at the very centre, with nothing to lift: no direction
    AddForce(offset / length * (force * falloff), mode);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = Body();
    // No Bullet body, or a kinematic one, counts as awake.
    return b && !b->isStaticOrKinematicObject() && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = Body(); b && !b->isStaticOrKinematicObject()) b->activate(true);
}

void Rigidbody::Sleep() {
    btRigidBody* b = Body();
    if (!b || b->isStaticOrKinematicObject()) return;
    // Cleared first, so the body does not resume its old motion when something wakes it.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}

Vec3 Rigidbody::GetCenterOfMass() const {
    // Called for its effect: a pending rebuild may change the centre of mass read below.
    Body();
    return _comPosition;
}

Vec3 Rigidbody::GetWorldCenterOfMass() const {
    if (btRigidBody* b = ReadBody()) return ToVec3(b->getCenterOfMassPosition());
    const Transform& t = GetTransform();
    return t.GetPosition() + t.GetRotation() * _comPosition;
}

Vec3 Rigidbody::GetInertiaTensor() const {
    Body();
    // The tensor is stored per unit of mass. Until a mass has been applied, the field's value
    // scales it.
    const float m = _applied.mass > 0 ? _applied.mass : mass;
    return _unitInertia * m;
}

Quat Rigidbody::GetInertiaTensorRotation() const {
    Body();
    return _comRotation;
}

// From the object's frame, without scale, to the frame Bullet uses: relative to the centre of mass
// and along the principal axes.
Vec3 Rigidbody::ObjectToCom(const Vec3& p) const { return glm::inverse(_comRotation) * (p - _comPosition); }

} // namespace wf
