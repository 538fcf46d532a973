#include "engine/physics/SpringJoint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Rigidbody.h"

namespace wf {

using bt::ToBt;
using bt::ToVec3;

namespace {

bool Dynamic(const btRigidBody* b) { return b && !b->isStaticOrKinematicObject(); }

float Sane(float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; }

} // namespace

void SpringJoint::PreStep(Rigidbody& own, Rigidbody* other, float dt) {
    _lastForce = 0.0f;
    const float k = Sane(spring), c = Sane(damper), tol = Sane(tolerance);
    float lo = Sane(minDistance), hi = Sane(maxDistance);
    if ((k != spring || c != damper || lo != minDistance || hi != maxDistance || tol != tolerance) && !_badFieldsLogged) {
        Log::Warning("physics: spring joint on '", GetGameObject().GetName(),
                     "' has negative or non-finite fields; using 0 for them");
        _badFieldsLogged = true;
    }
    if (hi < lo) hi = lo;
    lo -= tol;
    hi += tol;

    btRigidBody* a = own._body.get();
    btRigidBody* b = other ? other->_body.get() : nullptr;
    if (_ignoringA != a || _ignoringB != (enableCollision ? nullptr : b)) {
        Teardown();
        if (b && !enableCollision) {
            a->setIgnoreCollisionCheck(b, true);
            b->setIgnoreCollisionCheck(a, true);
            _ignoringB = b;
        }
        _ignoringA = a;
    }
    const btVector3 pa = ToBt(GetWorldAnchor());
    const btVector3 pb = ToBt(GetWorldConnectedAnchor());
    const btVector3 d = pb - pa;
    const btScalar distance = d.length();
    _lastDistance = distance;
    btScalar stretch = 0;
    if (distance > hi) stretch = distance - hi;
    else if (distance < lo) stretch = distance - lo;
    if (stretch == 0 || !(distance > 1e-6f)) return;
    const btVector3 n = d / distance;

    // Effective mass of the pair along n at the anchors (the inverse of the
    // anchors' separating-speed response to a unit impulse).
    const btVector3 ra = pa - a->getCenterOfMassPosition();
    const btVector3 rb = b ? pb - b->getCenterOfMassPosition() : btVector3(0, 0, 0);
    btScalar response = 0;
    auto addResponse = [&](const btRigidBody* body, const btVector3& r) {
        if (!Dynamic(body)) return;
        const btVector3 rn = r.cross(n);
        response += body->getInvMass() + rn.dot(body->getInvInertiaTensorWorld() * rn);
    };
    addResponse(a, ra);
    addResponse(b, rb);
    if (!(response > 0)) return;
    const btScalar m = 1 / response;

    // Separating speed at the end of the step without the spring: this
    // step's gravity and forces included, so the solve below is implicit
    // in everything it knows of.
    auto pointVelocity = [&](const btRigidBody* body, const btVector3& r) {
        if (!body) return btVector3(0, 0, 0);
        btVector3 v = body->getVelocityInLocalPoint(r);
        if (Dynamic(body)) v += (body->getGravity() + body->getTotalForce() * body->getInvMass()) * dt;
        return v;
    };
    const btScalar v = (pointVelocity(b, rb) - pointVelocity(a, ra)).dot(n);

    // Backward Euler on m x'' = -k x - c x' for the stretch x:
    //   v' = (v - dt k x / m) / (1 + dt c / m + dt^2 k / m)
    // which acts as k_eff = k / D <= m / dt^2 and c_eff = (c + dt k) / D <= m / dt
    // and loses energy every step (Baraff and Witkin, "Large Steps in Cloth
    // Simulation", SIGGRAPH 1998, section 4; Catto, "Soft Constraints", GDC 2011).
    const btScalar denominator = 1 + dt * c / m + dt * dt * k / m;
    const btScalar impulse = dt * (k * stretch + v * (c + dt * k)) / denominator;
    if ((k * dt * dt > m || c * dt > m) && !_clampLogged) {
        Log::Info("physics: spring joint on '", GetGameObject().GetName(), "': spring ", k, " N/m and damper ", c,
                  " N s/m are stiffer than a ", dt, " s step can follow for ", m, " kg; acting as ", k / denominator,
                  " N/m and ", (c + dt * k) / denominator, " N s/m");
        _clampLogged = true;
    }
    if (Dynamic(a)) {
        a->applyImpulse(n * impulse, ra);
        a->activate(true);
    }
    if (Dynamic(b)) {
        b->applyImpulse(-n * impulse, rb);
        b->activate(true);
    }
    _lastForce = impulse / dt;
}

void SpringJoint::Teardown() {
    if (_ignoringA && _ignoringB) {
        _ignoringA->setIgnoreCollisionCheck(_ignoringB, false);
        _ignoringB->setIgnoreCollisionCheck(_ignoringA, false);
    }
    _ignoringA = _ignoringB = nullptr;
}

void SpringJoint::ReleaseBody(const btRigidBody* body) {
    if (body && (body == _ignoringA || body == _ignoringB)) Teardown();
}

void SpringJoint::PostStep(float) {
    if (std::abs(_lastForce) > breakForce) {
        Log::Info("physics: spring joint on '", GetGameObject().GetName(), "' broke at ", std::abs(_lastForce), " N");
        MarkBroken();
    }
}

} // namespace wf
