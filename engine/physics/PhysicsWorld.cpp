#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Prefetch.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"

namespace wf {

using bt::ToBt;
using bt::ToQuat;
using bt::ToVec3;

namespace {

// What a Bullet collision object stands for (its user index); the user
// pointer is the Rigidbody or the Collider.
enum ObjectKind : int { KindBody = 1, KindCollider = 2 };

const Collider* ColliderOfShape(const btCollisionShape* shape) {
    return shape ? static_cast<const Collider*>(shape->getUserPointer()) : nullptr;
}

// Bullet's damping scales velocity by (1 - d)^dt per step; ours by
// 1 / (1 + drag * dt). Returns the d that gives our factor at this step.
btScalar BulletDamping(float drag, float dt) {
    if (!(drag > 0.0f) || !(dt > 0.0f)) return 0;
    const double perStep = 1.0 / (1.0 + static_cast<double>(drag) * dt);
    const double d = 1.0 - std::pow(perStep, 1.0 / dt);
    return static_cast<btScalar>(std::clamp(d, 0.0, 1.0));
}

bool Near(const Vec3& a, const Vec3& b, float eps) { return glm::length(a - b) <= eps; }
bool Near(const Quat& a, const Quat& b, float eps) { return std::abs(glm::dot(a, b)) >= 1.0f - eps; }

struct AabbCollector : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> objects;
    uint32_t layerMask = 0xFFFFFFFFu;
    bool process(const btBroadphaseProxy* proxy) override {
        if (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask)
            objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

struct RayCollector : btBroadphaseRayCallback {
    std::vector<const btCollisionObject*> objects;
    uint32_t layerMask = 0xFFFFFFFFu;
    bool process(const btBroadphaseProxy* proxy) override {
        if (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask)
            objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// The passes of a step over bodies, colliders and joints prefetch ahead of
// themselves (Prefetch.h): `far` asks for the item FarAhead places on, and
// `near` for what the item NearAhead places on points at, read from the
// item once `far` has had time to bring it in.
constexpr size_t NearAhead = 4;
constexpr size_t FarAhead = 8;

template <class T, class Far, class Near, class Visit>
void ForEachPrefetched(const std::vector<T>& items, Far&& far, Near&& near, Visit&& visit) {
    for (size_t i = 0; i < items.size() && i < FarAhead; ++i) far(items[i]);
    for (size_t i = 0; i < items.size(); ++i) {
        if (i + FarAhead < items.size()) far(items[i + FarAhead]);
        if (i + NearAhead < items.size()) near(items[i + NearAhead]);
        visit(items[i]);
    }
}

// The part of a Bullet body the passes before and after the step use: its
// pose, flags and activation, velocities and mass, and force sums, which in
// Bullet 3's layout all lie in the object's first nine cache lines.
void PrefetchBullet(const btRigidBody* body) {
    if (body) PrefetchBytes<9 * CacheLineBytes>(body);
}

// Joints are prefetched whole, at the size of the largest kind.
void PrefetchJoint(const Joint* j) { PrefetchBytes<std::max(sizeof(ConfigurableJoint), sizeof(SpringJoint))>(j); }

} // namespace

struct PhysicsWorld::PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        return PhysicsWorld::ShouldPair(*a, *b);
    }
};

// Per-step copies of the simulated bodies' state, kept between steps to
// avoid reallocating.
struct PhysicsWorld::StepScratch {
    struct Saved {
        Rigidbody* body;
        btRigidBody* bullet; // body->_body, kept to spare a lookup per pass
        btTransform pose;
    };
    std::vector<Saved> saved; // over-aligned elements: C++17 aligned new takes care of them
};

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

// ---- Bullet callbacks --------------------------------------------------------

bool PhysicsWorld::ShouldPair(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
    if (!(a.m_collisionFilterGroup & b.m_collisionFilterMask) || !(b.m_collisionFilterGroup & a.m_collisionFilterMask))
        return false;
    struct Info {
        const Rigidbody* owner = nullptr;
        bool trigger = false;
        bool dynamic = false;
        bool known = false;
    };
    auto classify = [](const btBroadphaseProxy& p) {
        Info info;
        const auto* object = static_cast<const btCollisionObject*>(p.m_clientObject);
        if (!object) return info;
        if (object->getUserIndex() == KindBody) {
            info.owner = static_cast<const Rigidbody*>(object->getUserPointer());
            info.dynamic = !object->isStaticOrKinematicObject();
            info.known = true;
        } else if (object->getUserIndex() == KindCollider) {
            const auto* c = static_cast<const Collider*>(object->getUserPointer());
            info.owner = c->_body;
            info.trigger = c->_triggerApplied;
            info.known = true;
        }
        return info;
    };
    const Info i = classify(a);
    const Info j = classify(b);
    if (!i.known || !j.known) return true;
    if (i.owner && i.owner == j.owner) return false;
    // Triggers report to bodies (kinematic ones too) and need one on either side.
    if (i.trigger || j.trigger) return i.owner || j.owner;
    return i.dynamic || j.dynamic;
}

bool PhysicsWorld::ShapesCollide(const btCollisionShape* a, const btCollisionShape* b) {
    // Colliders of one compound body may sit on different layers; Bullet
    // filters whole objects, so the children are filtered here.
    const Collider* ca = ColliderOfShape(a);
    const Collider* cb = ColliderOfShape(b);
    if (!ca || !cb || !ca->_world) return true;
    return ca->_world->LayersCollide(ca->_layer, cb->_layer);
}

bool PhysicsWorld::ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                                const btCollisionObjectWrapper* b, int, int) {
    // Wrappers of compound children carry the child shape, so this sees the
    // very colliders that touch.
    const Collider* ca = ColliderOfShape(a->getCollisionShape());
    const Collider* cb = ColliderOfShape(b->getCollisionShape());
    if (!ca || !cb) return true;
    auto sane = [](float v, float fallback, float hi) { return std::isfinite(v) ? std::clamp(v, 0.0f, hi) : fallback; };
    point.m_combinedFriction = 0.5f * (sane(ca->friction, 0.6f, 1e6f) + sane(cb->friction, 0.6f, 1e6f));
    point.m_combinedRestitution = 0.5f * (sane(ca->bounciness, 0.0f, 1.0f) + sane(cb->bounciness, 0.0f, 1.0f));
    return true;
}

void PhysicsWorld::ObjectPose(const Rigidbody& b, Vec3& position, Quat& rotation) {
    if (!b._body) {
        position = b.GetTransform().GetPosition();
        rotation = b.GetTransform().GetRotation();
        return;
    }
    const btTransform& t = b._body->getWorldTransform();
    const Quat bodyRotation = ToQuat(t.getBasis());
    rotation = glm::normalize(bodyRotation * b._comRotationInverse);
    position = ToVec3(t.getOrigin()) - rotation * b._comPosition;
}

void PhysicsWorld::ColliderPose(const Collider& c, Vec3& position, Quat& rotation) {
    if (c._body && c._body->_body) {
        const btTransform& t = c._body->_body->getWorldTransform();
        const Quat bodyRotation = ToQuat(t.getBasis());
        position = ToVec3(t.getOrigin()) + bodyRotation * c._localPosition;
        rotation = glm::normalize(bodyRotation * c._localRotation);
        return;
    }
    if (c._object) {
        const btTransform& t = c._object->getWorldTransform();
        position = ToVec3(t.getOrigin());
        rotation = ToQuat(t.getBasis());
        return;
    }
    const Transform& t = c.GetTransform();
    position = t.TransformPoint(c.center);
    rotation = t.GetRotation();
}

// ---- registration ----------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
    WF_ASSERT(!c._registered, "collider enabled twice without being disabled");
    if (c._id == 0) c._id = _nextColliderId++;
    c._registered = true;
    c._world = this;
    c._layer = c.GetGameObject().GetLayer();
    c._seenStamp = ~0ull;
    _colliders.push_back(&c);
    _structureDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (!c._registered) return;
    c._registered = false;
    std::erase(_colliders, &c);
    DestroyColliderObject(c);
    // The body's compound may still point at the shape until it is rebuilt.
    if (c._shape) {
        c._shape->setUserPointer(nullptr);
        _retiredShapes.push_back(std::move(c._shape));
    }
    if (Rigidbody* body = c._body) {
        std::erase(body->_solids, &c);
        std::erase(body->_triggers, &c);
        body->_shapeDirty = true;
        c._body = nullptr;
    }
    c._shape.reset();
    c._built = {};
    _structureDirty = true;
}

void PhysicsWorld::AddBody(Rigidbody& b) {
    WF_ASSERT(!b._registered, "rigidbody enabled twice without being disabled");
    WF_ASSERT(reinterpret_cast<const char*>(&b._preCom + 1) - reinterpret_cast<const char*>(&b) <=
                  static_cast<std::ptrdiff_t>(Rigidbody::StepStateBytes),
              "a body's per-step fields must stay within Rigidbody::StepStateBytes");
    b._registered = true;
    b._world = this;
    b._shapeDirty = true;
    b._seenStamp = ~0ull;
    _bodies.push_back(&b);
    _structureDirty = true;
    _depthDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    if (!b._registered) return;
    b._registered = false;
    std::erase(_bodies, &b);
    std::erase(_bodiesByDepth, &b);
    TeardownJointsOf(b);
    if (b._body) {
        b._pendingVelocity = ToVec3(b._body->getLinearVelocity());
        b._pendingAngularVelocity = ToVec3(b._body->getAngularVelocity());
    }
    RemoveBodyFromWorld(b);
    // Its colliders fall back to static geometry (or a body above) at the next
    // sync. A solid whose shape could not be built is in neither list yet still
    // names this body, so every collider is asked, not just the lists.
    for (Collider* c : b._triggers) DestroyColliderObject(*c);
    for (Collider* c : _colliders)
        if (c->_body == &b) c->_body = nullptr;
    b._solids.clear();
    b._triggers.clear();
    b._body.reset();
    b._compound.reset();
    b._placeholder.reset();
    b._shapeDirty = true;
    _structureDirty = true;
    _depthDirty = true;
}

void PhysicsWorld::AddJoint(Joint& j) {
    WF_ASSERT(!j._registered, "joint enabled twice without being disabled");
    j._registered = true;
    j._world = this;
    j._configured = false;
    _joints.push_back(&j);
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    if (!j._registered) return;
    j._registered = false;
    std::erase(_joints, &j);
    j.Teardown();
}

void PhysicsWorld::TeardownJointsOf(const Rigidbody& b) {
    if (!b._body) return;
    for (Joint* j : _joints) j->ReleaseBody(b._body.get());
}

Rigidbody* PhysicsWorld::FindBody(const Transform& t) const {
    for (const Transform* x = &t; x; x = x->GetParent())
        for (Rigidbody* b : x->GetGameObject().GetComponents<Rigidbody>())
            if (b->_registered && b->_world == this) return b;
    return nullptr;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int index) const {
    if (!object) return nullptr;
    if (object->getUserIndex() == KindCollider) return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex() != KindBody) return nullptr;
    const auto* b = static_cast<const Rigidbody*>(object->getUserPointer());
    if (b->_solids.empty()) return nullptr;
    if (b->_compound) {
        if (index < 0 || static_cast<size_t>(index) >= b->_solids.size()) return nullptr;
        return b->_solids[static_cast<size_t>(index)];
    }
    return b->_solids.front();
}

// ---- shapes and objects ----------------------------------------------------

bool PhysicsWorld::EnsureShape(Collider& c) {
    const Vec3 scale = c.GetTransform().GetLossyScale();
    float key[4];
    c.GetShapeKey(key);
    Collider::Built& built = c._built;
    const bool same = built.valid && std::equal(key, key + 4, built.key) && built.center == c.center &&
                      built.scale == scale && built.isTrigger == c.isTrigger;
    if (same) return c._shape != nullptr;
    built.valid = true;
    std::copy(key, key + 4, built.key);
    built.center = c.center;
    built.scale = scale;
    built.isTrigger = c.isTrigger;

    // Whoever still holds the old shape is rebuilt by our callers; keep it
    // alive until then.
    if (c._shape) {
        c._shape->setUserPointer(nullptr);
        _retiredShapes.push_back(std::move(c._shape));
    }
    Collider::Dimensions d;
    if (!math::IsFinite(c.center)) {
        Log::Warning("physics: collider on '", c.GetGameObject().GetName(), "' has a non-finite center; it is left out");
        return false;
    }
    if (!c.ComputeDimensions(scale, d)) return false;
    c._dims = d;
    c._shape = c.MakeShape(d);
    c._shape->setUserPointer(&c);
    return true;
}

void PhysicsWorld::BuildColliderObject(Collider& c) {
    DestroyColliderObject(c);
    if (!EnsureShape(c)) return;
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c._shape.get());
    object->setUserPointer(&c);
    object->setUserIndex(KindCollider);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= c._body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    object->setCollisionFlags(flags);
    object->setFriction(c.friction);
    object->setRestitution(c.bounciness);
    c._triggerApplied = c.isTrigger;
    c._layer = c.GetGameObject().GetLayer();
    Vec3 position;
    Quat rotation;
    if (c._body && c._body->_body) {
        ColliderPose(c, position, rotation);
    } else {
        position = c.GetTransform().TransformPoint(c.center);
        rotation = c.GetTransform().GetRotation();
    }
    if (!math::IsFinite(position) || !math::IsFinite(rotation)) {
        Log::Warning("physics: collider on '", c.GetGameObject().GetName(), "' sits at a non-finite pose; it is left out");
        return;
    }
    object->setWorldTransform(ToBt(position, rotation));
    object->setInterpolationWorldTransform(object->getWorldTransform());
    // Static geometry sleeps so Bullet skips its bounds each step; a trigger
    // riding on a body stays awake to follow it.
    object->setActivationState(c._body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    const auto group = static_cast<int>(1u << c._layer);
    const auto mask = static_cast<int>(_settings.GetCollisionMask(c._layer));
    _world->addCollisionObject(object.get(), group, mask);
    c._object = std::move(object);
    if (!c._body) WakeBodiesNear(*c._object);
}

void PhysicsWorld::DestroyColliderObject(Collider& c) {
    if (!c._object) return;
    if (!c._body) WakeBodiesNear(*c._object); // whatever rested on it must fall
    _world->removeCollisionObject(c._object.get());
    c._object.reset();
}

void PhysicsWorld::UpdateStaticPose(Collider& c) {
    if (!c._object) return;
    const Transform& t = c.GetTransform();
    const Vec3 position = t.TransformPoint(c.center);
    const Quat rotation = t.GetRotation();
    if (!math::IsFinite(position) || !math::IsFinite(rotation)) {
        Log::Warning("physics: static collider on '", c.GetGameObject().GetName(), "' moved to a non-finite pose; ignored");
        return;
    }
    WakeBodiesNear(*c._object);
    c._object->setWorldTransform(ToBt(position, rotation));
    c._object->setInterpolationWorldTransform(c._object->getWorldTransform());
    _world->updateSingleAabb(c._object.get());
    WakeBodiesNear(*c._object);
}

void PhysicsWorld::WakeBodiesNear(const btCollisionObject& object) {
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    WakeBodiesNear(ToVec3(lo), ToVec3(hi));
}

void PhysicsWorld::WakeBodiesNear(const Vec3& aabbMin, const Vec3& aabbMax) {
    AabbCollector collector;
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    _broadphase->aabbTest(ToBt(aabbMin) - margin, ToBt(aabbMax) + margin, collector);
    for (const btCollisionObject* o : collector.objects)
        if (o->getUserIndex() == KindBody && !o->isStaticOrKinematicObject())
            const_cast<btCollisionObject*>(o)->activate(true);
    ++_wakes;
}

// ---- bodies -------------------------------------------------------------------

void PhysicsWorld::ComputeBodyFilter(Rigidbody& b) {
    uint32_t group = 0, mask = 0;
    for (Collider* c : b._solids) {
        c->_layer = c->GetGameObject().GetLayer();
        group |= 1u << c->_layer;
        mask |= _settings.GetCollisionMask(c->_layer);
    }
    b._group = group;
    b._mask = mask;
}

void PhysicsWorld::AddBodyToWorld(Rigidbody& b) {
    if (b._inWorld || !b._body) return;
    _world->addRigidBody(b._body.get(), static_cast<int>(b._group), static_cast<int>(b._mask));
    b._inWorld = true;
}

void PhysicsWorld::RemoveBodyFromWorld(Rigidbody& b) {
    if (!b._inWorld || !b._body) return;
    WakeBodiesNear(*b._body);
    _world->removeRigidBody(b._body.get());
    b._inWorld = false;
}

void PhysicsWorld::RebuildBody(Rigidbody& b) {
    Vec3 velocity = b._pendingVelocity, angular = b._pendingAngularVelocity;
    if (b._body) {
        velocity = ToVec3(b._body->getLinearVelocity());
        angular = ToVec3(b._body->getAngularVelocity());
    }
    RemoveBodyFromWorld(b);
    TeardownJointsOf(b);
    // The old compound and retired shapes stay alive until the body holds the new shape.
    std::unique_ptr<btCompoundShape> oldCompound = std::move(b._compound);
    std::unique_ptr<btCollisionShape> oldPlaceholder = std::move(b._placeholder);

    std::sort(b._solids.begin(), b._solids.end(), [](Collider* x, Collider* y) { return x->_id < y->_id; });
    std::sort(b._triggers.begin(), b._triggers.end(), [](Collider* x, Collider* y) { return x->_id < y->_id; });
    std::vector<Collider*> solids;
    for (Collider* c : b._solids) {
        DestroyColliderObject(*c); // it was a trigger riding on the body until now
        if (EnsureShape(*c)) solids.push_back(c);
    }
    b._solids = solids;

    const Transform& bt = b.GetTransform();
    const Vec3 objectPosition = bt.GetPosition();
    const Quat objectRotation = bt.GetRotation();
    const Quat inverseObject = glm::inverse(objectRotation);
    b._scale = bt.GetLossyScale();
    for (Collider* c : solids) {
        const Transform& ct = c->GetTransform();
        c->_relPosition = inverseObject * (ct.TransformPoint(c->center) - objectPosition);
        c->_relRotation = glm::normalize(inverseObject * ct.GetRotation());
    }

    btCollisionShape* shape = nullptr;
    btVector3 unitInertia(0.1f, 0.1f, 0.1f); // no collider: a half-metre ball's worth per kilogram
    b._innerRadius = 0.0f;
    if (solids.empty()) {
        // Moves, touches nothing: an empty filter keeps it out of every pair and query.
        b._placeholder = std::make_unique<btSphereShape>(0.05f);
        shape = b._placeholder.get();
        b._comPosition = Vec3(0.0f);
        b._comRotation = Quat(1, 0, 0, 0);
    } else if (solids.size() == 1) {
        Collider& c = *solids.front();
        b._comPosition = c._relPosition;
        b._comRotation = c._relRotation;
        c._localPosition = Vec3(0.0f);
        c._localRotation = Quat(1, 0, 0, 0);
        shape = c._shape.get();
        shape->calculateLocalInertia(1.0f, unitInertia);
        b._innerRadius = c.GetInnerRadius();
    } else {
        // Mass by volume, then the principal frame of the whole (Bullet's
        // calculatePrincipalAxisTransform); children are re-expressed in it.
        btCompoundShape staging(false);
        std::vector<btScalar> masses;
        float totalVolume = 0.0f;
        for (Collider* c : solids) totalVolume += std::max(0.0f, c->GetVolume());
        for (Collider* c : solids) {
            staging.addChildShape(ToBt(c->_relPosition, c->_relRotation), c->_shape.get());
            const float share = totalVolume > 0 ? std::max(0.0f, c->GetVolume()) / totalVolume
                                                : 1.0f / static_cast<float>(solids.size());
            masses.push_back(share);
        }
        btTransform principal;
        staging.calculatePrincipalAxisTransform(masses.data(), principal, unitInertia);
        b._compound = std::make_unique<btCompoundShape>(false, static_cast<int>(solids.size()));
        const btTransform toPrincipal = principal.inverse();
        b._innerRadius = std::numeric_limits<float>::max();
        for (size_t i = 0; i < solids.size(); ++i) {
            Collider& c = *solids[i];
            const btTransform local = toPrincipal * staging.getChildTransform(static_cast<int>(i));
            c._localPosition = ToVec3(local.getOrigin());
            c._localRotation = ToQuat(local.getBasis());
            b._compound->addChildShape(local, c._shape.get());
            b._innerRadius = std::min(b._innerRadius, c.GetInnerRadius());
        }
        b._comPosition = ToVec3(principal.getOrigin());
        b._comRotation = ToQuat(principal.getBasis());
        shape = b._compound.get();
    }
    b._comRotationInverse = glm::inverse(b._comRotation);
    b._unitInertia = ToVec3(unitInertia);
    // Manifold points name compound children by index: it must be the solids' order.
    WF_ASSERT(!b._compound || b._compound->getNumChildShapes() == static_cast<int>(solids.size()),
              "compound children out of step with the body's colliders");

    if (!b._body) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, unitInertia);
        b._body = std::make_unique<btRigidBody>(info);
        b._body->setUserPointer(&b);
        b._body->setUserIndex(KindBody);
    } else {
        b._body->setCollisionShape(shape);
    }
    b._body->setCollisionFlags(b._body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    b._body->setFlags(b._body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (!solids.empty()) {
        b._body->setFriction(solids.front()->friction);
        b._body->setRestitution(solids.front()->bounciness);
    }
    ComputeBodyFilter(b);
    b._applied = {};
    ApplyBodySettings(b, true);
    PlaceBodyAtTransform(b, true);
    if (!b.isKinematic) {
        b._body->setLinearVelocity(ToBt(velocity) * b._body->getLinearFactor());
        b._body->setAngularVelocity(ToBt(angular) * b._body->getAngularFactor());
    }
    AddBodyToWorld(b);
    oldCompound.reset();
    oldPlaceholder.reset();

    for (Collider* c : b._triggers) {
        DestroyColliderObject(*c);
        if (!EnsureShape(*c)) continue;
        const Transform& ct = c->GetTransform();
        const Vec3 rel = inverseObject * (ct.TransformPoint(c->center) - objectPosition);
        const Quat relRotation = glm::normalize(inverseObject * ct.GetRotation());
        c->_relPosition = rel;
        c->_relRotation = relRotation;
        const Quat inverseCom = glm::inverse(b._comRotation);
        c->_localPosition = inverseCom * (rel - b._comPosition);
        c->_localRotation = glm::normalize(inverseCom * relRotation);
        BuildColliderObject(*c);
    }
    b._shapeDirty = false;
    b._filterDirty = false;
    b._seenStamp = bt.GetChangeStamp();
    _depthDirty = true;
}

void PhysicsWorld::ApplyChangedBodySettings(Rigidbody& b, bool force) {
    if (!b._body) return;
    float mass = b.mass;
    if (!(mass >= 1e-7f && mass <= 1e9f)) {
        if (!b._massLogged) {
            Log::Warning("physics: body '", b.GetGameObject().GetName(), "' has mass ", b.mass,
                         " kg; using a mass in 1e-7 .. 1e9 kg");
            b._massLogged = true;
        }
        mass = std::isfinite(mass) ? std::clamp(mass, 1e-7f, 1e9f) : 1.0f;
    }
    const float drag = std::isfinite(b.drag) ? std::max(0.0f, b.drag) : 0.0f;
    const float angularDrag = std::isfinite(b.angularDrag) ? std::max(0.0f, b.angularDrag) : 0.0f;
    const float maxAngularVelocity = std::isfinite(b.maxAngularVelocity) ? std::max(0.0f, b.maxAngularVelocity) : 50.0f;
    const Vec3& gravity = _settings.GetGravity();
    const float fixedDeltaTime = _engine.GetTime().fixedDeltaTime;
    const Rigidbody::Applied& had = b._applied;
    // Compared straight from the fields: a copy built on the stack first was
    // read back before its byte-sized stores had landed.
    const bool same = !force && mass == had.mass && drag == had.drag && angularDrag == had.angularDrag &&
                      maxAngularVelocity == had.maxAngularVelocity && b.useGravity == had.useGravity &&
                      b.isKinematic == had.isKinematic && b.continuousCollision == had.continuousCollision &&
                      b.constraints == had.constraints && gravity == had.gravity &&
                      fixedDeltaTime == had.fixedDeltaTime;
    if (same) return;
    Rigidbody::Applied want;
    want.mass = mass;
    want.drag = drag;
    want.angularDrag = angularDrag;
    want.maxAngularVelocity = maxAngularVelocity;
    want.useGravity = b.useGravity;
    want.isKinematic = b.isKinematic;
    want.continuousCollision = b.continuousCollision;
    want.constraints = b.constraints;
    want.gravity = gravity;
    want.fixedDeltaTime = fixedDeltaTime;

    btRigidBody& body = *b._body;
    const bool kindChanged = force || want.isKinematic != had.isKinematic;
    const bool wasInWorld = b._inWorld;
    // Pairs are filtered when they form; a body that changes kind re-enters
    // the world so its pairs are formed again under the new rules.
    if (kindChanged && wasInWorld) RemoveBodyFromWorld(b);
    if (want.isKinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
        if (kindChanged) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.setInterpolationWorldTransform(body.getWorldTransform());
        }
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(want.mass, ToBt(b._unitInertia * want.mass));
        body.updateInertiaTensor();
        if (kindChanged) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    body.setDamping(BulletDamping(want.drag, want.fixedDeltaTime), BulletDamping(want.angularDrag, want.fixedDeltaTime));
    body.setGravity(want.useGravity && !want.isKinematic ? ToBt(want.gravity) : btVector3(0, 0, 0));
    const RigidbodyConstraints k = want.constraints;
    body.setLinearFactor(btVector3(HasFlag(k, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                                   HasFlag(k, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                                   HasFlag(k, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
    body.setAngularFactor(btVector3(HasFlag(k, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                                    HasFlag(k, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                                    HasFlag(k, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f));
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    if (want.continuousCollision && b._innerRadius > 0.0f && !want.isKinematic) {
        // Sweep when a step moves the body further than the sphere that fits inside it.
        body.setCcdMotionThreshold(b._innerRadius);
        body.setCcdSweptSphereRadius(0.9f * b._innerRadius);
    } else {
        body.setCcdMotionThreshold(0.0f);
        body.setCcdSweptSphereRadius(0.0f);
    }
    body.setSleepingThresholds(SleepLinearSpeed, SleepAngularSpeed);
    b._applied = want;
    if (kindChanged && wasInWorld) AddBodyToWorld(b);
}

void PhysicsWorld::PlaceBodyAtTransform(Rigidbody& b, bool keepVelocity) {
    if (!b._body) return;
    const Transform& t = b.GetTransform();
    const Vec3 position = t.GetPosition();
    const Quat rotation = t.GetRotation();
    if (!math::IsFinite(position) || !math::IsFinite(rotation)) {
        Log::Warning("physics: '", b.GetGameObject().GetName(), "' was moved to a non-finite pose; the body stays put");
        return;
    }
    const btTransform pose = ToBt(position + rotation * b._comPosition, glm::normalize(rotation * b._comRotation));
    btRigidBody& body = *b._body;
    if (!b._inWorld || !bt::SameBits(pose, body.getWorldTransform())) {
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        if (!keepVelocity) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
            body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        }
        if (!body.isStaticOrKinematicObject()) body.activate(true);
        if (b._inWorld) _world->updateSingleAabb(&body);
    }
    b._prevPosition = b._currPosition = position;
    b._prevRotation = b._currRotation = rotation;
    b._interpolationSettled = false;
    UpdateFollowers(b);
}

void PhysicsWorld::UpdateFollowers(Rigidbody& b) {
    if (!b._body) return;
    const btTransform& pose = b._body->getWorldTransform();
    for (Collider* c : b._triggers) {
        if (!c->_object) continue;
        c->_object->setWorldTransform(pose * ToBt(c->_localPosition, c->_localRotation));
        if (b._inWorld) _world->updateSingleAabb(c->_object.get());
    }
}

// ---- sync --------------------------------------------------------------------

void PhysicsWorld::ResolveAttachments() {
    std::vector<std::vector<Collider*>> oldSolids, oldTriggers;
    oldSolids.reserve(_bodies.size());
    oldTriggers.reserve(_bodies.size());
    for (Rigidbody* b : _bodies) {
        oldSolids.push_back(std::move(b->_solids));
        oldTriggers.push_back(std::move(b->_triggers));
        b->_solids.clear();
        b->_triggers.clear();
    }
    for (Collider* c : _colliders) {
        Rigidbody* body = FindBody(c->GetTransform());
        if (body != c->_body) {
            DestroyColliderObject(*c);
            if (c->_body) c->_body->_shapeDirty = true;
            if (body) body->_shapeDirty = true;
            c->_body = body;
        }
        c->_layer = c->GetGameObject().GetLayer();
        if (body) {
            if (c->_triggerApplied != c->isTrigger) DestroyColliderObject(*c);
            (c->isTrigger ? body->_triggers : body->_solids).push_back(c);
            c->_triggerApplied = c->isTrigger;
        } else if (!c->_object || c->_triggerApplied != c->isTrigger) {
            BuildColliderObject(*c);
        }
    }
    for (size_t i = 0; i < _bodies.size(); ++i) {
        Rigidbody& b = *_bodies[i];
        auto byId = [](Collider* x, Collider* y) { return x->_id < y->_id; };
        std::sort(b._solids.begin(), b._solids.end(), byId);
        std::sort(b._triggers.begin(), b._triggers.end(), byId);
        std::sort(oldSolids[i].begin(), oldSolids[i].end(), byId);
        std::sort(oldTriggers[i].begin(), oldTriggers[i].end(), byId);
        if (b._solids != oldSolids[i] || b._triggers != oldTriggers[i]) b._shapeDirty = true;
    }
    _structureDirty = false;
    _depthDirty = true;
}

void PhysicsWorld::SyncStructure() {
    if (_inStep) return;
    if (_structureDirty) ResolveAttachments();
    for (Rigidbody* b : _bodies)
        if (b->_shapeDirty) RebuildBody(*b);
    _retiredShapes.clear();
}

void PhysicsWorld::SyncCollider(Collider& c) {
    const int layer = c.GetGameObject().GetLayer();
    const bool layerChanged = layer != c._layer;
    const Transform& t = c.GetTransform();
    const uint64_t stamp = t.GetChangeStamp();
    const bool moved = stamp != c._seenStamp;
    c._seenStamp = stamp;
    if (moved && FindBody(t) != c._body) {
        _structureDirty = true; // reparented under another body, or out from under one
        return;
    }
    float key[4];
    c.GetShapeKey(key);
    const Collider::Built& built = c._built;
    bool fieldsChanged = !built.valid || !std::equal(key, key + 4, built.key) || built.center != c.center ||
                         built.isTrigger != c.isTrigger;
    if (!fieldsChanged && moved) fieldsChanged = t.GetLossyScale() != built.scale;

    if (Rigidbody* body = c._body) {
        if (c.isTrigger != c._triggerApplied) {
            _structureDirty = true; // moves between the body's solids and triggers
            return;
        }
        if (fieldsChanged) {
            body->_shapeDirty = true;
        } else if (moved && body->_body) {
            // Compare in the transform's frame: the child moved within its body.
            const Transform& bt = body->GetTransform();
            const Quat inverseObject = glm::inverse(bt.GetRotation());
            const Vec3 rel = inverseObject * (t.TransformPoint(c.center) - bt.GetPosition());
            const Quat relRotation = glm::normalize(inverseObject * t.GetRotation());
            if (!Near(rel, c._relPosition, 1e-5f) || !Near(relRotation, c._relRotation, 1e-6f)) body->_shapeDirty = true;
        }
        if (layerChanged) {
            c._layer = layer;
            if (c.isTrigger) BuildColliderObject(c);
            else body->_filterDirty = true;
        }
        return;
    }
    if (fieldsChanged) {
        BuildColliderObject(c);
    } else {
        if (moved) UpdateStaticPose(c);
        if (layerChanged) BuildColliderObject(c);
    }
    c._layer = layer;
}

void PhysicsWorld::SyncBody(Rigidbody& b) {
    if (b._shapeDirty) RebuildBody(b);
    if (!b._body) return;
    const Transform& t = b.GetTransform();
    if (t.GetChangeStamp() != b._seenStamp || b._followPending) {
        // Code moved the transform (or, for a kinematic body, an ancestor
        // that the simulation wrote did): the body jumps there.
        PlaceBodyAtTransform(b, !b.isKinematic);
        b._followPending = false;
        _depthDirty = true;
    }
    b._seenStamp = t.GetChangeStamp();
    ApplyBodySettings(b, false);
    if (b._filterDirty) {
        ComputeBodyFilter(b);
        if (b._inWorld) {
            RemoveBodyFromWorld(b);
            AddBodyToWorld(b);
            b._body->activate(true);
        }
        b._filterDirty = false;
    }
    if (b._hasMoveTarget) {
        if (!math::IsFinite(b._movePosition) || !math::IsFinite(b._moveRotation)) {
            Log::Warning("physics: '", b.GetGameObject().GetName(), "' was asked to move to a non-finite pose; ignored");
            b._hasMoveTarget = false;
        } else {
            const btTransform target = ToBt(b._movePosition + b._moveRotation * b._comPosition,
                                            glm::normalize(b._moveRotation * b._comRotation));
            if (b.isKinematic) {
                // Only the world transform: Bullet derives the velocity from the move.
                b._body->setWorldTransform(target);
            } else {
                b._body->setWorldTransform(target);
                b._body->setInterpolationWorldTransform(target);
                b._body->activate(true);
                b._hasMoveTarget = false;
                Vec3 p;
                Quat q;
                ObjectPose(b, p, q);
                b._prevPosition = b._currPosition = p;
                b._prevRotation = b._currRotation = q;
            }
            if (b._inWorld) _world->updateSingleAabb(b._body.get());
        }
    }
    if (!b._triggers.empty()) UpdateFollowers(b);
}

void PhysicsWorld::RefreshFilters() {
    for (Rigidbody* b : _bodies) b->_filterDirty = true;
    for (Collider* c : _colliders)
        if (c->_object) BuildColliderObject(*c);
}

void PhysicsWorld::SyncAll() {
    if (_inStep) return;
    SyncColliders();
    for (size_t i = 0; i < _bodies.size(); ++i) SyncBody(*_bodies[i]);
    _retiredShapes.clear();
}

void PhysicsWorld::SyncColliders() {
    if (_appliedSettingsVersion != _settings.GetVersion()) {
        _appliedSettingsVersion = _settings.GetVersion();
        _world->setGravity(ToBt(_settings.GetGravity()));
        RefreshFilters();
    }
    if (_structureDirty) ResolveAttachments();
    // A collider's own fields, its object's layer and its transform's stamp.
    ForEachPrefetched(
        _colliders, [](const Collider* c) { PrefetchBytes<sizeof(Collider) + CacheLineBytes>(c); },
        [](const Collider* c) { PrefetchObject(&c->GetGameObject()); }, [&](Collider* c) { SyncCollider(*c); });
    if (_structureDirty) ResolveAttachments();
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

void PhysicsWorld::SortByDepth() {
    for (Rigidbody* b : _bodies) {
        int depth = 0;
        for (const Transform* t = b->GetTransform().GetParent(); t; t = t->GetParent()) ++depth;
        b->_depth = depth;
    }
    _bodiesByDepth = _bodies;
    std::stable_sort(_bodiesByDepth.begin(), _bodiesByDepth.end(),
                     [](const Rigidbody* x, const Rigidbody* y) { return x->_depth < y->_depth; });
    _depthDirty = false;
}

namespace {

// Sets world poses exactly as Transform::SetPositionAndRotation does (local
// = parent's inverse applied to the world pose), keeping the parent's
// inverse between calls: a ragdoll's parts share one parent, and inverting
// its matrix once per part was a large share of the write-back. The parent's
// change stamp tells when the kept inverse is stale.
class PoseWriter {
public:
    void Write(Transform& t, const Vec3& position, const Quat& rotation) {
        const Transform* parent = t.GetParent();
        if (!parent) {
            t.SetLocalPositionAndRotation(position, rotation);
            return;
        }
        if (parent != _parent || parent->GetChangeStamp() != _parentStamp) {
            _parent = parent;
            _parentStamp = parent->GetChangeStamp();
            _worldToParent = parent->GetWorldToLocalMatrix();
            _parentInverseRotation = glm::inverse(parent->GetRotation());
        }
        // SetLocalPositionAndRotation normalises the rotation, as SetRotation does.
        t.SetLocalPositionAndRotation(Vec3(_worldToParent * Vec4(position, 1.0f)), _parentInverseRotation * rotation);
    }

private:
    const Transform* _parent = nullptr;
    uint64_t _parentStamp = 0;
    Mat4 _worldToParent{1.0f};
    Quat _parentInverseRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace

bool PhysicsWorld::WritePoses(bool interpolate, float alpha) {
    if (_depthDirty) SortByDepth();
    PoseWriter writer;
    bool anySmooth = false;
    _guardedAll = false;
    auto write = [&](Rigidbody& b, Transform& t) {
        if (!interpolate && b._savedIndex >= 0) CheckSteppedBody(b);
        if (!b._body || !b._inWorld) return;
        // A write to an ancestor earlier in this pass moved this transform too.
        const bool bumped = t.GetChangeStamp() != b._seenStamp;
        if (b._applied.isKinematic) {
            if (!interpolate && b._hasMoveTarget) {
                writer.Write(t, b._movePosition, b._moveRotation);
                b._hasMoveTarget = false;
            } else if (bumped) {
                b._followPending = true;
            }
            return;
        }
        const bool smooth = b.interpolation == RigidbodyInterpolation::Interpolate;
        anySmooth = anySmooth || smooth;
        Vec3 position;
        Quat rotation;
        if (!interpolate) {
            if (smooth) {
                b._prevPosition = b._currPosition;
                b._prevRotation = b._currRotation;
                ObjectPose(b, b._currPosition, b._currRotation);
                if (b._moved || bumped) b._interpolationSettled = false;
                return;
            }
            if (!b._moved && !bumped) return;
            ObjectPose(b, position, rotation);
        } else {
            if (!smooth) {
                if (!bumped) return;
                ObjectPose(b, position, rotation);
            } else {
                const bool still = b._prevPosition == b._currPosition && b._prevRotation == b._currRotation;
                if (!bumped && still && b._interpolationSettled) return;
                position = glm::mix(b._prevPosition, b._currPosition, alpha);
                rotation = glm::slerp(b._prevRotation, b._currRotation, alpha);
                b._interpolationSettled = still;
            }
        }
        writer.Write(t, position, glm::normalize(rotation));
    };
    auto visit = [&](Rigidbody* b) {
        Transform& t = b->GetGameObject().GetTransform();
        write(*b, t);
        // Parents come first, so nothing later in this pass moves this
        // transform again: its stamp can be taken now.
        b->_seenStamp = t.GetChangeStamp();
    };
    ForEachPrefetched(
        _bodiesByDepth, [](const Rigidbody* b) { PrefetchBytes<Rigidbody::StepStateBytes>(b); },
        [](const Rigidbody* b) {
            PrefetchBullet(b->_body.get());
            PrefetchObject(&b->GetGameObject().GetTransform());
        },
        visit);
    for (Collider* c : _colliders) c->_seenStamp = c->GetGameObject().GetTransform().GetChangeStamp();
    return anySmooth;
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
        if (j._broken) continue;
        Rigidbody* own = j.GetBody();
        if (!own || !own->_registered || !own->_body || !own->_inWorld) {
            if (!own && !j._missingBodyLogged) {
                Log::Warning("physics: joint on '", j.GetGameObject().GetName(), "' needs a Rigidbody on its object");
                j._missingBodyLogged = true;
            }
            j.Teardown();
            continue;
        }
        Rigidbody* other = j.connectedBody.Get();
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

// ---- queries -----------------------------------------------------------------

void PhysicsWorld::CollectRayHits(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                                  QueryTriggerInteraction triggers, bool nearestOnly, std::vector<RaycastHit>& out) {
    out.clear();
    SyncAll();
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !std::isfinite(length) || !math::IsFinite(origin) || !(maxDistance >= 0.0f)) return;
    const Vec3 dir = direction / length;
    const float reach = std::min(maxDistance, MaxRayDistance);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * reach);

    RayCollector collector;
    collector.layerMask = layerMask;
    const btVector3 unit = ToBt(dir);
    for (int i = 0; i < 3; ++i) {
        collector.m_rayDirectionInverse[i] = unit[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / unit[i];
        collector.m_signs[i] = collector.m_rayDirectionInverse[i] < 0.0f;
    }
    collector.m_lambda_max = unit.dot(to - from);
    _broadphase->rayTest(from, to, collector);

    auto test = [&](Collider& c) {
        if (!(layerMask & (1u << c._layer))) return;
        if (c._triggerApplied && triggers == QueryTriggerInteraction::Ignore) return;
        if (!c._shape) return;
        Vec3 position;
        Quat rotation;
        ColliderPose(c, position, rotation);
        const Quat inverse = glm::inverse(rotation);
        float distance = 0.0f;
        Vec3 normal;
        if (!c.RayLocal(inverse * (origin - position), inverse * dir, reach, distance, normal)) return;
        RaycastHit hit;
        hit.distance = distance;
        hit.point = origin + dir * distance;
        hit.normal = glm::normalize(rotation * normal);
        hit.collider = &c;
        hit.rigidbody = c._body;
        hit.transform = c._body ? &c._body->GetTransform() : &c.GetTransform();
        out.push_back(hit);
    };
    for (const btCollisionObject* o : collector.objects) {
        if (o->getUserIndex() == KindCollider) {
            test(*static_cast<Collider*>(o->getUserPointer()));
        } else if (o->getUserIndex() == KindBody) {
            for (Collider* c : static_cast<const Rigidbody*>(o->getUserPointer())->_solids) test(*c);
        }
    }
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->_id < b.collider->_id;
    });
    if (nearestOnly && out.size() > 1) out.resize(1);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                uint32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    CollectRayHits(origin, direction, maxDistance, layerMask, triggers, true, hits);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    CollectRayHits(origin, direction, maxDistance, layerMask, triggers, false, hits);
    return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& centre, float radius, uint32_t layerMask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    SyncAll();
    if (!math::IsFinite(centre) || !(radius >= 0.0f) || !std::isfinite(radius)) return out;
    AabbCollector collector;
    collector.layerMask = layerMask;
    const btVector3 extent(radius, radius, radius);
    _broadphase->aabbTest(ToBt(centre) - extent, ToBt(centre) + extent, collector);
    auto test = [&](Collider& c) {
        if (!(layerMask & (1u << c._layer))) return;
        if (c._triggerApplied && triggers == QueryTriggerInteraction::Ignore) return;
        if (!c._shape) return;
        Vec3 position;
        Quat rotation;
        ColliderPose(c, position, rotation);
        if (c.OverlapsSphereLocal(glm::inverse(rotation) * (centre - position), radius)) out.push_back(&c);
    };
    for (const btCollisionObject* o : collector.objects) {
        if (o->getUserIndex() == KindCollider) {
            test(*static_cast<Collider*>(o->getUserPointer()));
        } else if (o->getUserIndex() == KindBody) {
            for (Collider* c : static_cast<const Rigidbody*>(o->getUserPointer())->_solids) test(*c);
        }
    }
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->_id < b->_id; });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace wf
