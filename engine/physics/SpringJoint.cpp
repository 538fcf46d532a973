#include "engine/physics/SpringJoint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace wf {

using bt::ToBt;
using bt::ToVec3;

namespace {

bool Dynamic(const btRigidBody* b) { return b && !b->isStaticOrKinematicObject(); }

float Sane(float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; }

} // namespace

SpringJoint::SpringJoint() = default;

SpringJoint::~SpringJoint() { Teardown(); }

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
    const bool noSlack = hi <= 0.0f;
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
    if (!noSlack) RemovePin();
    if (noSlack && (Dynamic(a) || Dynamic(b))) {
        // The pin acts in every direction, so its mass is the smallest the
        // body shows at the anchor; a body on its own is just itself.
        btScalar response = 0;
        auto addResponse = [&](const btRigidBody* body, const btVector3& at) {
            if (!Dynamic(body)) return;
            const btVector3 r = at - body->getCenterOfMassPosition();
            // Largest response over the three axes: |r|^2 / smallest moment.
            const btVector3 inertia = body->getInvInertiaDiagLocal();
            const btScalar rotational = r.length2() * std::max({inertia.x(), inertia.y(), inertia.z()});
            response += body->getInvMass() + rotational;
        };
        addResponse(a, pa);
        addResponse(b, pb);
        if (response > 0) {
            btScalar m = 1 / response;
            std::vector<Joint*> held;
            float part = 0.0f, chain = 0.0f;
            if (Dynamic(b) && !Dynamic(a)) {
                part = other->mass;
                chain = JointedMass(*other, &held);
            } else if (Dynamic(a) && !Dynamic(b)) {
                part = own.mass;
                chain = JointedMass(own, &held);
            }
            m += chain - part;
            StepAsPin(*a, b, k, c, m, dt);
            const int world = GetWorld()->_world->getSolverInfo().m_numIterations;
            const float ratio = part > 0.0f ? chain / part : 1.0f;
            const float scale = ratio > LightPartRatio ? ratio / 10.0f : 1.0f;
            TightenHeldJoints(held, std::clamp(static_cast<int>(std::lround(world * scale)), world, MaxPinnedPasses));
            return;
        }
    }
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
    btScalar m = 1 / response;
    // What hangs on a jointed body moves with it within the step (the world's
    // solver carries the pull along the joints), so it counts as the body's
    // inertia; alone, a body is just itself.
    if (Dynamic(b) && !Dynamic(a)) m += JointedMass(*other) - other->mass;
    else if (Dynamic(a) && !Dynamic(b)) m += JointedMass(own) - own.mass;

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

void SpringJoint::StepAsPin(btRigidBody& a, btRigidBody* b, float k, float c, float m, float dt) {
    PhysicsWorld* world = GetWorld();
    if (!world) return;
    btRigidBody& bodyB = b ? *b : btTypedConstraint::getFixedBody();
    const btVector3 pa = ToBt(GetWorldAnchor());
    const btVector3 pb = ToBt(GetWorldConnectedAnchor());
    const btVector3 pivotA = a.getCenterOfMassTransform().invXform(pa);
    const btVector3 pivotB = bodyB.getCenterOfMassTransform().invXform(pb);
    if (!_pin || &_pin->getRigidBodyA() != &a || &_pin->getRigidBodyB() != &bodyB) {
        RemovePin();
        _pin = std::make_unique<btPoint2PointConstraint>(a, bodyB, pivotA, pivotB);
        if (!_pinFeedback) _pinFeedback = std::make_unique<btJointFeedback>();
        _pin->setJointFeedback(_pinFeedback.get());
        // Collisions between the pair follow enableCollision (see PreStep).
        world->_world->addConstraint(_pin.get(), false);
        _pinWorld = world->_world.get();
    }
    // Anchors as they are now: game code moves the web's anchor every frame.
    _pin->setPivotA(pivotA);
    _pin->setPivotB(pivotB);
    // Backward Euler for mass m, v' = (m v - dt k x) / (m + dt c + dt^2 k),
    // written as the constraint's targets: the error shrinks by erp each step
    // and the relative speed keeps (1 - damping) of itself. Both lie in
    // [0, 1) for any k, c and m, and the solver reaches them by pushing on
    // whatever is jointed to the body too (Catto, "Soft Constraints", GDC 2011).
    const btScalar denominator = m + dt * c + dt * dt * k;
    _pin->setParam(BT_CONSTRAINT_ERP, dt * dt * k / denominator);
    _pin->m_setting.m_damping = (dt * c + dt * dt * k) / denominator;
    // Bullet reads 0 as no clamp.
    _pin->m_setting.m_impulseClamp = std::isfinite(maxForce) && maxForce > 0.0f ? maxForce * dt : 0.0f;
    if (Dynamic(&a)) a.activate(true);
    if (Dynamic(b)) b->activate(true);
}

void SpringJoint::TightenHeldJoints(const std::vector<Joint*>& joints, int passes) {
    if (_pin) _pin->setOverrideNumSolverIterations(passes);
    for (const Ref<Joint>& was : _tightened)
        if (const Joint* j = was.Get(); j && std::find(joints.begin(), joints.end(), j) == joints.end())
            SetSolverPasses(*j, -1);
    _tightened.clear();
    for (Joint* j : joints) {
        SetSolverPasses(*j, passes);
        _tightened.emplace_back(j);
    }
}

void SpringJoint::LoosenHeldJoints() {
    for (const Ref<Joint>& was : _tightened)
        if (const Joint* j = was.Get()) SetSolverPasses(*j, -1);
    _tightened.clear();
}

void SpringJoint::RemovePin() {
    LoosenHeldJoints();
    if (!_pin) return;
    if (_pinWorld) _pinWorld->removeConstraint(_pin.get());
    _pin.reset();
    _pinWorld = nullptr;
}

float SpringJoint::JointedMass(const Rigidbody& body, std::vector<Joint*>* joints) const {
    const PhysicsWorld* world = GetWorld();
    float mass = body.mass;
    if (!world) return mass;
    // A ragdoll is a dozen bodies, in a world of hundreds of joints: the
    // breadth-first walk looks through the world's table of joint ends and
    // touches a joint only where the table says it ties a body reached. The
    // table is as of the joint pass's last visit (this step for the joints
    // before this one), so a match is checked against the joint itself.
    const auto& ends = world->_jointEnds;
    std::vector<const Rigidbody*> seen{&body};
    for (size_t next = 0; next < seen.size(); ++next) {
        const Rigidbody* at = seen[next];
        for (size_t i = 0; i < ends.size(); ++i) {
            if (ends[i].own != at && ends[i].other != at) continue;
            const Joint* j = world->_joints[i];
            const Rigidbody* own = j->GetBody();
            const Rigidbody* other = j->connectedBody.Get();
            const Rigidbody* far = own == at ? other : other == at ? own : nullptr;
            if (!far || far->isKinematic || j == this || j->IsBroken() || !j->IsEnabled() ||
                dynamic_cast<const SpringJoint*>(j) || std::find(seen.begin(), seen.end(), far) != seen.end())
                continue;
            seen.push_back(far);
            if (joints) joints->push_back(const_cast<Joint*>(j));
            mass += far->mass;
        }
    }
    return mass;
}

void SpringJoint::Teardown() {
    RemovePin();
    if (_ignoringA && _ignoringB) {
        _ignoringA->setIgnoreCollisionCheck(_ignoringB, false);
        _ignoringB->setIgnoreCollisionCheck(_ignoringA, false);
    }
    _ignoringA = _ignoringB = nullptr;
}

void SpringJoint::ReleaseBody(const btRigidBody* body) {
    if (_pin && body && (&_pin->getRigidBodyA() == body || &_pin->getRigidBodyB() == body)) RemovePin();
    if (body && (body == _ignoringA || body == _ignoringB)) Teardown();
}

void SpringJoint::PostStep(float) {
    if (_pin && _pinFeedback) {
        // The pull on whichever side moves (the web's anchor is kinematic).
        const bool aMoves = Dynamic(&_pin->getRigidBodyA());
        _lastForce = (aMoves ? _pinFeedback->m_appliedForceBodyA : _pinFeedback->m_appliedForceBodyB).length();
    }
    if (std::abs(_lastForce) > breakForce) {
        Log::Info("physics: spring joint on '", GetGameObject().GetName(), "' broke at ", std::abs(_lastForce), " N");
        MarkBroken();
    }
}

} // namespace wf
