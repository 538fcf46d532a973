// PhysicsWorld: its construction, and the fixed step around Bullet's.
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorldInternal.h"

namespace wf {

using bt::ToBt;
using bt::ToQuat;
using bt::ToVec3;
using namespace physics_internal;

// ---- construction ----------------------------------------------------------

namespace {

// The world Get found last, and its engine: Get is asked per body and per
// controller every step, and the engine's own lookup casts through each
// system it owns. A world takes itself out of here when it is destroyed,
// and it lives no longer than its engine.
Engine* gLastEngine = nullptr;
PhysicsWorld* gLastWorld = nullptr;

} // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : _engine(engine) {
    _configuration = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_configuration.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                       _configuration.get());
    _world->setGravity(ToBt(_settings.GetGravity()));
    // Sleeping bodies and static geometry keep their bounds until we move them.
    _world->setForceUpdateAllAabbs(false);
    _filter = std::make_unique<PairFilter>();
    _world->getPairCache()->setOverlapFilterCallback(_filter.get());
    _scratch = std::make_unique<StepScratch>();
    btContactSolverInfo& info = _world->getSolverInfo();
    info.m_numIterations = 10;
    info.m_splitImpulse = 1;
    gContactAddedCallback = &PhysicsWorld::ContactAdded;
    gCompoundChildShapePairCallback = &PhysicsWorld::ShapesCollide;
    gCompoundCompoundChildShapePairCallback = &PhysicsWorld::ShapesCollide;
}

PhysicsWorld::~PhysicsWorld() {
    if (gLastWorld == this) {
        gLastWorld = nullptr;
        gLastEngine = nullptr;
    }
    // The engine frees every object before its systems, so normally nothing
    // is left; let stragglers go without touching freed Bullet objects.
    while (!_joints.empty()) RemoveJoint(*_joints.back());
    while (!_bodies.empty()) RemoveBody(*_bodies.back());
    while (!_colliders.empty()) RemoveCollider(*_colliders.back());
    _world.reset();
    _retiredShapes.clear();
    _filter.reset();
    _solver.reset();
    _broadphase.reset();
    _dispatcher.reset();
    _configuration.reset();
}

PhysicsWorld& PhysicsWorld::Get() {
    Engine& engine = Engine::Current();
    if (&engine == gLastEngine) return *gLastWorld;
    PhysicsWorld& world = engine.GetSystem<PhysicsWorld>();
    gLastEngine = &engine;
    gLastWorld = &world;
    return world;
}

// ---- the step -----------------------------------------------------------------

void PhysicsWorld::SyncAndPrepareBodies() {
    // One pass syncs each body and readies it for the step (its pending
    // forces, its pre-step state): a body's lines are in cache for both, and
    // at hundreds of bodies a second pass would fetch them all again. Forces
    // touch only their own body, so they may go in before later bodies
    // sync; the saved state depends on other bodies' syncs only through the
    // bodies they wake (a sleeping body is not stepped), so if any sync woke
    // bodies, the state is saved again after all of them, as in two passes.
    auto& saved = _scratch->saved;
    saved.clear();
    const uint64_t wakes = _wakes;
    auto far = [](const Rigidbody* b) { PrefetchBytes<Rigidbody::StepStateBytes>(b); };
    auto near = [](const Rigidbody* b) {
        PrefetchBullet(b->_body.get());
        PrefetchObject(&b->GetGameObject().GetTransform());
    };
    ForEachPrefetched(_bodies, far, near, [&](Rigidbody* b) {
        SyncBody(*b);
        ApplyPendingForces(*b);
        SavePreStep(*b);
    });
    if (_wakes != wakes) {
        saved.clear();
        for (Rigidbody* b : _bodies) SavePreStep(*b);
    }
    _retiredShapes.clear();
}

void PhysicsWorld::ApplyPendingForces(Rigidbody& b) {
    if (!b._body || !b._inWorld || b._body->isStaticOrKinematicObject()) {
        b._force = b._torque = Vec3(0.0f);
        return;
    }
    if (b._force != Vec3(0.0f) || b._torque != Vec3(0.0f)) {
        btRigidBody& body = *b._body;
        body.applyCentralForce(ToBt(b._force));
        body.applyTorque(ToBt(b._torque));
        body.activate(true);
        b._force = b._torque = Vec3(0.0f);
    }
}

void PhysicsWorld::SavePreStep(Rigidbody& b) {
    b._moved = false;
    b._savedIndex = -1;
    if (!b._body || !b._inWorld) return;
    btRigidBody& body = *b._body;
    b._preVelocity = ToVec3(body.getLinearVelocity());
    b._preAngularVelocity = ToVec3(body.getAngularVelocity());
    b._preCom = ToVec3(body.getWorldTransform().getOrigin());
    if (!body.isStaticOrKinematicObject() && body.getActivationState() != ISLAND_SLEEPING) {
        auto& saved = _scratch->saved;
        b._savedIndex = static_cast<int32_t>(saved.size());
        saved.push_back({&b, &body, body.getWorldTransform()});
    }
}

void PhysicsWorld::CheckSteppedBody(Rigidbody& b) {
    // Called from the write-back pass, in hierarchy order, for each body the
    // step simulated, so that its Bullet body is fetched once for checks and
    // write alike. A body is guarded, held and written on its own; only the
    // guards of several non-finite bodies interact (pair and bounds
    // updates), so the first one found runs the guard over every stepped
    // body in step order, as a pass of its own before the write-back would.
    auto& saved = _scratch->saved;
    const StepScratch::Saved& s = saved[static_cast<size_t>(b._savedIndex)];
    if (!_guardedAll && !bt::AllFinite(s.bullet->getWorldTransform(), s.bullet->getLinearVelocity(),
                                       s.bullet->getAngularVelocity())) {
        for (const StepScratch::Saved& each : saved) GuardNonFinite(*each.body, *each.bullet, each.pose);
        _guardedAll = true;
    }
    HoldFrozenAxes(b, *s.bullet, s.pose);
    StopAtStaticGeometry(b, *s.bullet, s.pose);
    b._moved = !bt::SameBits(s.pose, s.bullet->getWorldTransform());
}

void PhysicsWorld::GuardNonFinite(Rigidbody& b, btRigidBody& body, const btTransform& before) {
    if (bt::AllFinite(body.getWorldTransform(), body.getLinearVelocity(), body.getAngularVelocity())) return;
    if (!b._nonFiniteLogged) {
        Log::Error("physics: body '", b.GetGameObject().GetName(),
                   "' went non-finite in a step; put back at rest where it was");
        b._nonFiniteLogged = true;
    }
    btTransform pose = before;
    if (!bt::IsFinite(pose)) {
        const Transform& t = b.GetTransform();
        pose = ToBt(t.GetPosition() + t.GetRotation() * b._comPosition, t.GetRotation() * b._comRotation);
        if (!bt::IsFinite(pose)) pose.setIdentity();
    }
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    // Bullet parks a body with broken bounds (DISABLE_SIMULATION); bring it back.
    body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
    // Its manifolds hold non-finite points; let them be found again.
    if (body.getBroadphaseHandle())
        _broadphase->getOverlappingPairCache()->cleanProxyFromPairs(body.getBroadphaseHandle(), _dispatcher.get());
    _world->updateSingleAabb(&body);
    UpdateFollowers(b);
}

void PhysicsWorld::HoldFrozenAxes(Rigidbody& b, btRigidBody& body, const btTransform& before) {
    const RigidbodyConstraints k = b._applied.constraints;
    if (k != RigidbodyConstraints::None) {
        // The factors already keep the solver off frozen axes; this makes
        // it exact whatever else (gyroscopic terms, split impulses) did.
        btTransform pose = body.getWorldTransform();
        btVector3 origin = pose.getOrigin();
        btVector3 velocity = body.getLinearVelocity();
        const btVector3& start = before.getOrigin();
        const RigidbodyConstraints axes[3] = {RigidbodyConstraints::FreezePositionX,
                                              RigidbodyConstraints::FreezePositionY,
                                              RigidbodyConstraints::FreezePositionZ};
        for (int a = 0; a < 3; ++a)
            if (HasFlag(k, axes[a])) {
                origin[a] = start[a];
                velocity[a] = 0;
            }
        pose.setOrigin(origin);
        if (HasFlag(k, RigidbodyConstraints::FreezeRotationX) && HasFlag(k, RigidbodyConstraints::FreezeRotationY) &&
            HasFlag(k, RigidbodyConstraints::FreezeRotationZ)) {
            pose.setBasis(before.getBasis());
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        body.setLinearVelocity(velocity);
    }
    const btScalar maxSpin = b._applied.maxAngularVelocity;
    // Most bodies spin well below the limit, which the square shows without
    // a root (the margin covers rounding; an overflowing square takes the
    // full test).
    const btScalar spin2 = body.getAngularVelocity().length2();
    if (spin2 < 0.98f * maxSpin * maxSpin) return;
    const btScalar spin = btSqrt(spin2);
    if (spin > maxSpin && spin > 0) body.setAngularVelocity(body.getAngularVelocity() * (maxSpin / spin));
}

namespace {

// The nearest static, solid collider a sweep meets on the body's layers,
// met from its front: a sweep that starts touching a wall may leave it.
struct StaticSweep : btCollisionWorld::ClosestConvexResultCallback {
    StaticSweep(const btVector3& from, const btVector3& to, uint32_t group, uint32_t mask)
        : ClosestConvexResultCallback(from, to) {
        m_collisionFilterGroup = static_cast<int>(group);
        m_collisionFilterMask = static_cast<int>(mask);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object && object->getUserIndex() == KindCollider && object->isStaticObject() &&
               object->hasContactResponse();
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if ((m_convexToWorld - m_convexFromWorld).dot(normal) >= 0) return 1;
        return ClosestConvexResultCallback::addSingleResult(result, true);
    }
};

} // namespace

void PhysicsWorld::StopAtStaticGeometry(Rigidbody& b, btRigidBody& body, const btTransform& before) {
    // A step that carries a body less than the sphere inside it leaves
    // contacts to push it back out on the side it came from; only a longer
    // one can cross the middle of a wall, and is swept. This runs for every
    // dynamic body, limbs included, whatever its continuousCollision: it
    // meets only static geometry, which no joint pulls on.
    const btScalar radius = b._innerRadius;
    if (!(radius > 0) || b._mask == 0) return;
    const btVector3& from = before.getOrigin();
    const btVector3 to = body.getWorldTransform().getOrigin();
    if ((to - from).length2() <= radius * radius) return;
    StaticSweep sweep(from, to, b._group, b._mask);
    const btSphereShape sphere(0.9f * radius);
    btTransform start = before, end = body.getWorldTransform();
    start.setBasis(btMatrix3x3::getIdentity());
    end.setBasis(btMatrix3x3::getIdentity());
    _world->convexSweepTest(&sphere, start, end, sweep);
    if (!sweep.hasHit()) return;
    // Back where the sweep met the wall, still moving: the next step finds
    // the contact and answers the speed into it as any hit (a bounce by the
    // materials' restitution); a body that would go on is swept again.
    btTransform pose = body.getWorldTransform();
    pose.setOrigin(from.lerp(to, sweep.m_closestHitFraction));
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    if (body.getBroadphaseHandle()) _world->updateSingleAabb(&body);
}

void PhysicsWorld::OnFrameStart() {
    // In frames without a step, interpolated bodies still move on screen.
    const TimeState& time = _engine.GetTime();
    if (time.fixedTime + time.fixedDeltaTime <= time.time + 1e-9) return; // a step will do it
    bool any = false;
    for (Rigidbody* b : _bodies) any = any || b->interpolation == RigidbodyInterpolation::Interpolate;
    if (!any) return;
    SyncAll();
    const float alpha = static_cast<float>(std::clamp((time.time - time.fixedTime) / time.fixedDeltaTime, 0.0, 1.0));
    WritePoses(true, alpha);
}

void PhysicsWorld::OnFixedStep(float dt) {
    SyncColliders();
    SyncAndPrepareBodies();
    _inStep = true;
    for (size_t i = 0; i < _joints.size(); ++i) {
        if (i + FarAhead < _joints.size()) PrefetchJoint(_joints[i + FarAhead]);
        Joint& j = *_joints[i];
        if (j._broken) {
            _jointEnds[i] = {};
            continue;
        }
        Rigidbody* own = j.GetBody();
        Rigidbody* other = j.connectedBody.Get();
        _jointEnds[i] = {own, other};
        if (!own || !own->_registered || !own->_body || !own->_inWorld) {
            if (!own && !j._missingBodyLogged) {
                Log::Warning("physics: joint on '", j.GetGameObject().GetName(), "' needs a Rigidbody on its object");
                j._missingBodyLogged = true;
            }
            j.Teardown();
            continue;
        }
        if (other && (!other->_registered || !other->_body || !other->_inWorld || other == own)) {
            j.Teardown();
            continue;
        }
        j.Configure(*own, other);
        j.PreStep(*own, other, dt);
    }
    _world->stepSimulation(dt, 0, dt);
    ++_stepCount;
    const bool anySmooth = WritePoses(false, 0.0f);
    for (size_t i = 0; i < _joints.size(); ++i) {
        Joint& j = *_joints[i];
        if (j._broken) continue;
        // An intact Bullet constraint leaves its joint nothing to do.
        if (j._watched && j._watched->isEnabled()) continue;
        j.PostStep(dt);
    }
    const TimeState& time = _engine.GetTime();
    if (anySmooth && time.fixedTime + time.fixedDeltaTime > time.time + 1e-9) {
        // The frame's last step: interpolated bodies show their pose for this
        // frame. Without any, that pass would find nothing to write.
        const float alpha = static_cast<float>(std::clamp((time.time - time.fixedTime) / dt, 0.0, 1.0));
        WritePoses(true, alpha);
    }
    _contacts.Collect(*this, *_dispatcher);
    _inStep = false;
    _contacts.Deliver();
}

} // namespace wf
