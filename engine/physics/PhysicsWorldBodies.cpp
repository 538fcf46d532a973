// PhysicsWorld: registering colliders, bodies and joints, and building their Bullet shapes, objects and bodies.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorldInternal.h"

namespace wf {

using bt::ToBt;
using bt::ToQuat;
using bt::ToVec3;
using namespace physics_internal;

// ---- registration ----------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
    WF_ASSERT(!c._registered, "collider enabled twice without being disabled");
    // The id is given out once and survives disabling, so a collider that comes back keeps its
    // place when RebuildBody sorts by id.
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
    // This goes first: the Bullet object still points at the shape, whose bounds are read to wake
    // neighbours, and c._body must still say whether the collider was static.
    DestroyColliderObject(c);
    // The body's compound may still point at the shape until it is rebuilt.
    if (c._shape) {
        // A retired shape may outlive its collider. With the pointer cleared, ColliderOfShape
        // yields null for it, and the filter and contact callbacks fall back to their defaults.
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
    // The recorded inputs go with the shape. If they stayed, EnsureShape would find them unchanged
    // after a re-enable and report that no shape can be built.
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
    // Joints are matched by the Bullet body's address, so they must let go while b._body still
    // exists.
    TeardownJointsOf(b);
    if (b._body) {
        // RebuildBody starts from these when there is no Bullet body, so a body disabled at 3 m/s
        // carries on at 3 m/s once enabled again, unless it is kinematic.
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
    // The Bullet body holds raw pointers to its shape, so it is freed before the compound and the
    // placeholder.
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
    // _jointEnds runs parallel to _joints: entry i holds the two bodies of joint i. Whatever adds
    // or removes in one list must do the same at the same index in the other.
    _jointEnds.push_back({j.GetBody(), j.connectedBody.Get()});
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    if (!j._registered) return;
    j._registered = false;
    if (auto at = std::find(_joints.begin(), _joints.end(), &j); at != _joints.end()) {
        // The index is worked out from `at`, so this erase comes before the one on _joints, which
        // invalidates that iterator.
        _jointEnds.erase(_jointEnds.begin() + (at - _joints.begin()));
        _joints.erase(at);
    }
    j.Teardown();
}

void PhysicsWorld::TeardownJointsOf(const Rigidbody& b) {
    if (!b._body) return;
    for (Joint* j : _joints) j->ReleaseBody(b._body.get());
}

// The walk starts at the object itself and climbs, so the nearest registered body wins over one
// further up. Null means that no body owns the collider and it is treated as static geometry.
Rigidbody* PhysicsWorld::FindBody(const Transform& t) const {
    // Asked for every collider that moved, each step: the object's first
    // body (a kept answer) is nearly always the one, and only an object
    // whose first body is out of this world has its others looked through.
    for (const Transform* x = &t; x; x = x->GetParent()) {
        const GameObject& object = x->GetGameObject();
        Rigidbody* first = object.GetComponent<Rigidbody>();
        if (!first) continue;
        if (first->_registered && first->_world == this) return first;
        for (Rigidbody* b : object.GetComponents<Rigidbody>())
            if (b->_registered && b->_world == this) return b;
    }
    return nullptr;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int index) const {
    if (!object) return nullptr;
    if (object->getUserIndex() == KindCollider) return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex() != KindBody) return nullptr;
    const auto* b = static_cast<const Rigidbody*>(object->getUserPointer());
    // A body without solids carries the placeholder sphere, which stands for no collider.
    if (b->_solids.empty()) return nullptr;
    if (b->_compound) {
        // The index is a compound child number and is used directly as a position in _solids,
        // which holds because RebuildBody adds the children in that order. A body with a single
        // solid has no compound, and the index is ignored.
        if (index < 0 || static_cast<size_t>(index) >= b->_solids.size()) return nullptr;
        return b->_solids[static_cast<size_t>(index)];
    }
    return b->_solids.front();
}

// ---- shapes and objects ----------------------------------------------------

bool PhysicsWorld::EnsureShape(Collider& c) {
    // The shape is kept while its key, center, scale and trigger flag stay equal to those of the
    // last build. They are recorded before anything can fail, so a failed build is remembered too:
    // asking again with equal inputs returns false without another attempt.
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
    // The link back to the collider sits on the shape as well as on the object, because inside a
    // compound the shape is all that tells one collider from another.
    c._shape->setUserPointer(&c);
    return true;
}

void PhysicsWorld::BuildColliderObject(Collider& c) {
    // The old object leaves before EnsureShape may retire the shape it points at. This also makes
    // the method usable for a first build and a rebuild alike.
    DestroyColliderObject(c);
    if (!EnsureShape(c)) return;
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c._shape.get());
    object->setUserPointer(&c);
    object->setUserIndex(KindCollider);
    // Bullet calls the contact-added callback for objects with this flag; ContactAdded then mixes
    // the friction and bounciness of the two colliders.
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A collider with an owning body is moved along by UpdateFollowers, hence kinematic; one
    // without is fixed geometry.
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
    // Returning here leaves c._object empty while the shape is kept, so the collider is simply
    // absent from the world, and the other methods skip it on their null check.
    if (!math::IsFinite(position) || !math::IsFinite(rotation)) {
        Log::Warning("physics: collider on '", c.GetGameObject().GetName(), "' sits at a non-finite pose; it is left out");
        return;
    }
    object->setWorldTransform(ToBt(position, rotation));
    object->setInterpolationWorldTransform(object->getWorldTransform());
    // Static geometry sleeps so Bullet skips its bounds each step; a trigger
    // riding on a body stays awake to follow it.
    object->setActivationState(c._body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // One bit per layer: layer 3 gives group 8. Bullet lets a pair form when each side's group is
    // in the other's mask, as ShouldPair tests.
    const auto group = static_cast<int>(1u << c._layer);
    const auto mask = static_cast<int>(_settings.GetCollisionMask(c._layer));
    _world->addCollisionObject(object.get(), group, mask);
    // Bullet keeps a raw pointer to the object, so the collider must own it until
    // removeCollisionObject has run.
    c._object = std::move(object);
    // Sleeping bodies would not notice geometry that appears against them.
    if (!c._body) WakeBodiesNear(*c._object);
}

void PhysicsWorld::DestroyColliderObject(Collider& c) {
    if (!c._object) return;
    // Taken before the test below on purpose: inside that condition, && would skip the call for a
    // body's collider and leave the address of a freed object in _departing.
    const bool departed = TakeDeparting(*c._object);
    if (!c._body && !departed) WakeBodiesNear(*c._object); // whatever rested on it must fall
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
    // Neighbours are woken twice: here at the old place, where something may have rested on the
    // collider, and again after the move for whatever it now touches.
    WakeBodiesNear(*c._object);
    c._object->setWorldTransform(ToBt(position, rotation));
    c._object->setInterpolationWorldTransform(c._object->getWorldTransform());
    // The object is marked as sleeping, so Bullet would not refresh its bounds by itself and the
    // broadphase would keep finding it at the old place.
    _world->updateSingleAabb(c._object.get());
    WakeBodiesNear(*c._object);
}

void PhysicsWorld::WakeBodiesNear(const btCollisionObject& object) {
    btVector3 lo, hi;
    // The box comes from the shape and the current transform, not from the broadphase, so it is
    // right even between setting a pose and updating the bounds.
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    WakeBodiesNear(ToVec3(lo), ToVec3(hi));
}

void PhysicsWorld::WakeBodiesNear(const Vec3& aabbMin, const Vec3& aabbMax) {
    AabbCollector collector;
    // The margin catches bodies that rest against the box with a small gap. The collector's
    // default mask takes all layers, but a body without solids has group 0 and is not found.
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    _broadphase->aabbTest(ToBt(aabbMin) - margin, ToBt(aabbMax) + margin, collector);
    for (const btCollisionObject* o : collector.objects)
        if (o->getUserIndex() == KindBody && !o->isStaticOrKinematicObject())
            const_cast<btCollisionObject*>(o)->activate(true);
    // Counts queries, not bodies woken: it goes up even when nothing was near.
    ++_wakes;
}

// ---- bodies -------------------------------------------------------------------

void PhysicsWorld::ComputeBodyFilter(Rigidbody& b) {
    // The filter is the union over the solids: layers 1 and 3 give group 2 | 8 = 10. That can let
    // in pairs which one child alone would refuse, so ShapesCollide filters again per child.
    // Without solids both values stay 0, and ShouldPair rejects every pair.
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

void PhysicsWorld::OnTreeDestroying(size_t objects) {
    // One at a time, each body and static collider leaving the world costs
    // two walks over all of Bullet's pairs and a broadphase query to wake
    // what rested on it: for a whole level, quadratic. A big tree drops all
    // its pairs in one walk and wakes its surroundings with one query; its
    // objects then leave as before, one OnDisable at a time.
    if (objects < BatchTeardownObjects) return;
    _departing.clear();
    // The box starts inside out, so the first object added sets both corners. If nothing departs,
    // the method returns before the box is used.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    const auto depart = [&](const btCollisionObject& o) {
        btVector3 a, b;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), a, b);
        lo.setMin(a);
        hi.setMax(b);
        _departing.push_back(&o);
    };
    for (const Rigidbody* b : _bodies)
        if (b->_inWorld && b->_body && b->GetGameObject().IsDestroyPending()) depart(*b->_body);
    for (const Collider* c : _colliders)
        if (c->_object && c->GetGameObject().IsDestroyPending()) depart(*c->_object);
    if (_departing.empty()) return;
    // Sorted by address, because Drop::Leaves and TakeDeparting both search the list by halving.
    std::sort(_departing.begin(), _departing.end());
    struct Drop : btOverlapCallback {
        const std::vector<const btCollisionObject*>* departing;
        bool Leaves(const btBroadphaseProxy* proxy) const {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return std::binary_search(departing->begin(), departing->end(), o);
        }
        // Returning true tells Bullet to remove the pair from its cache, so a pair goes if either
        // end is leaving.
        bool processOverlap(btBroadphasePair& pair) override { return Leaves(pair.m_pProxy0) || Leaves(pair.m_pProxy1); }
    } drop;
    drop.departing = &_departing;
    _broadphase->getOverlappingPairCache()->processAllOverlappingPairs(&drop, _dispatcher.get());
    // The single box spans all departing objects and may also wake bodies that lie between them.
    // In exchange, each object found by TakeDeparting skips its own query later.
    WakeBodiesNear(ToVec3(lo), ToVec3(hi));
}

// Whatever was not struck off on the way is dropped now, since the addresses may no longer be
// valid.
void PhysicsWorld::OnTreeDestroyed() { _departing.clear(); }

bool PhysicsWorld::TakeDeparting(const btCollisionObject& object) {
    // Struck off at once: its memory may hold another object next.
    if (_departing.empty()) return false;
    // lower_bound gives the place where the address would stand, not proof that it is there, so
    // the entry itself is compared. Erasing keeps the rest sorted for the next search.
    const auto at = std::lower_bound(_departing.begin(), _departing.end(), &object);
    if (at == _departing.end() || *at != &object) return false;
    _departing.erase(at);
    return true;
}

void PhysicsWorld::RemoveBodyFromWorld(Rigidbody& b) {
    if (!b._inWorld || !b._body) return;
    // The wake comes before removal and is skipped for a departing body, whose surroundings
    // OnTreeDestroying has already woken.
    if (!TakeDeparting(*b._body)) WakeBodiesNear(*b._body);
    _world->removeRigidBody(b._body.get());
    b._inWorld = false;
}

void PhysicsWorld::RebuildBody(Rigidbody& b) {
    // The order matters throughout: save the velocity, leave the world, release joints, build the
    // shape and its centre-of-mass frame, then apply filter, settings, pose and velocity, and
    // re-enter the world. Triggers come last because they are placed relative to the finished
    // body.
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

    // Sorting by id gives the same child order at each rebuild, whatever order the colliders
    // arrived in. It also settles which solid counts as the first.
    std::sort(b._solids.begin(), b._solids.end(), [](Collider* x, Collider* y) { return x->_id < y->_id; });
    std::sort(b._triggers.begin(), b._triggers.end(), [](Collider* x, Collider* y) { return x->_id < y->_id; });
    std::vector<Collider*> solids;
    for (Collider* c : b._solids) {
        DestroyColliderObject(*c); // it was a trigger riding on the body until now
        if (EnsureShape(*c)) solids.push_back(c);
    }
    // Solids without a usable shape drop out here, so positions in _solids match the compound's
    // children. They still name this body through _body.
    b._solids = solids;

    const Transform& bt = b.GetTransform();
    const Vec3 objectPosition = bt.GetPosition();
    const Quat objectRotation = bt.GetRotation();
    const Quat inverseObject = glm::inverse(objectRotation);
    b._scale = bt.GetLossyScale();
    for (Collider* c : solids) {
        const Transform& ct = c->GetTransform();
        // The offset is in the object's rotated frame but in world units, since scale is already
        // in the transformed point. With an unrotated object at (10,0,0) and a center at (10,2,0),
        // it is (0,2,0).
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
        // A lone solid needs no compound: the Bullet body's frame is laid on the collider itself,
        // and the offset from the object is kept in the centre-of-mass pose.
        b._comPosition = c._relPosition;
        b._comRotation = c._relRotation;
        c._localPosition = Vec3(0.0f);
        c._localRotation = Quat(1, 0, 0, 0);
        shape = c._shape.get();
        // Inertia is computed for one kilogram here and multiplied by the real mass in
        // ApplyChangedBodySettings, so a change of mass needs no rebuild.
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
            // The shares add up to 1, which keeps the inertia per kilogram: volumes 3 and 1 give
            // 0.75 and 0.25. If no solid has volume, each gets an equal share instead of a
            // division by zero.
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
            // Undoing the principal frame on each child cancels out the shift of the body's own
            // frame, so the colliders stay where they were in the world.
            const btTransform local = toPrincipal * staging.getChildTransform(static_cast<int>(i));
            c._localPosition = ToVec3(local.getOrigin());
            c._localRotation = ToQuat(local.getBasis());
            b._compound->addChildShape(local, c._shape.get());
            // The smallest child decides, as this radius later sets when the continuous sweep
            // starts.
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
    // Without this flag, addRigidBody would overwrite the gravity chosen for the body with the
    // world's own.
    b._body->setFlags(b._body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (!solids.empty()) {
        b._body->setFriction(solids.front()->friction);
        b._body->setRestitution(solids.front()->bounciness);
    }
    // AddBodyToWorld hands the group and mask to Bullet, so they must be up to date before it
    // runs.
    ComputeBodyFilter(b);
    b._applied = {};
    ApplyBodySettings(b, true);
    PlaceBodyAtTransform(b, true);
    if (!b.isKinematic) {
        // Restored after the settings, which zero the velocity of a body turning kinematic and set
        // the factors. Multiplying by the factors keeps frozen axes at rest.
        b._body->setLinearVelocity(ToBt(velocity) * b._body->getLinearFactor());
        b._body->setAngularVelocity(ToBt(angular) * b._body->getAngularFactor());
    }
    AddBodyToWorld(b);
    oldCompound.reset();
    oldPlaceholder.reset();

    // Placing the body has just moved the existing trigger objects by their old offsets; this loop
    // gives them offsets in the new centre-of-mass frame and builds them afresh.
    for (Collider* c : b._triggers) {
        DestroyColliderObject(*c);
        if (!EnsureShape(*c)) continue;
        const Transform& ct = c->GetTransform();
        const Vec3 rel = inverseObject * (ct.TransformPoint(c->center) - objectPosition);
        const Quat relRotation = glm::normalize(inverseObject * ct.GetRotation());
        c->_relPosition = rel;
        c->_relRotation = relRotation;
        const Quat inverseCom = glm::inverse(b._comRotation);
        // Re-expressed from the object's frame to the centre of mass, so the Bullet pose times
        // this offset gives the trigger's pose, as UpdateFollowers computes it.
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
    // Written as a negated range so that NaN, which fails both comparisons, is caught too. Mass 0
    // becomes 1e-7, 5e9 becomes 1e9, and NaN or infinity becomes 1. The warning is given once per
    // body.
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
    // The step length belongs to the compared settings because the damping is derived from it.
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
    // Decided now, because `had` refers to b._applied, which is overwritten near the end.
    const bool kindChanged = force || want.isKinematic != had.isKinematic;
    const bool wasInWorld = b._inWorld;
    // Pairs are filtered when they form; a body that changes kind re-enters
    // the world so its pairs are formed again under the new rules.
    if (kindChanged && wasInWorld) RemoveBodyFromWorld(b);
    if (want.isKinematic) {
        // Zero mass makes Bullet mark the body static, so the flag is cleared after this call and
        // not before.
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
        if (kindChanged) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            // Bullet derives a kinematic body's velocity from the interpolation pose and the
            // current one; making them equal avoids a false jump.
            body.setInterpolationWorldTransform(body.getWorldTransform());
        }
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(want.mass, ToBt(b._unitInertia * want.mass));
        body.updateInertiaTensor();
        // A kinematic body was set to DISABLE_DEACTIVATION, which the plain setter will not leave,
        // so the state is forced for the body to be able to sleep again.
        if (kindChanged) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    // With drag 1 and a step of 0.02 s, the wanted factor is 1 / 1.02 = 0.980 per step.
    // BulletDamping returns about 0.63, since 0.37 to the power 0.02 is again 0.980.
    body.setDamping(BulletDamping(want.drag, want.fixedDeltaTime), BulletDamping(want.angularDrag, want.fixedDeltaTime));
    // Bullet multiplies this acceleration by the mass it holds, so the call follows setMassProps.
    body.setGravity(want.useGravity && !want.isKinematic ? ToBt(want.gravity) : btVector3(0, 0, 0));
    const RigidbodyConstraints k = want.constraints;
    body.setLinearFactor(btVector3(HasFlag(k, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                                   HasFlag(k, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                                   HasFlag(k, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
    body.setAngularFactor(btVector3(HasFlag(k, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                                    HasFlag(k, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                                    HasFlag(k, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f));
    // The factors limit what is added to the velocity later, not what is already there, so motion
    // along a newly frozen axis is removed here.
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    if (want.continuousCollision && b._innerRadius > 0.0f && !want.isKinematic) {
        // Sweep when a step moves the body further than the sphere that fits inside it.
        body.setCcdMotionThreshold(b._innerRadius);
        // An inner radius of 0.5 sweeps a sphere of 0.45 once a step moves the body more than 0.5.
        // A threshold of 0, as set below, turns the sweep off.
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
    // Bullet's pose is that of the centre of mass, not of the object: an unrotated object at
    // (5,0,0) with its centre at (0,1,0) gives a body at (5,1,0).
    const btTransform pose = ToBt(position + rotation * b._comPosition, glm::normalize(rotation * b._comRotation));
    btRigidBody& body = *b._body;
    // An identical pose is not written again, so a sleeping body is not woken for nothing. A body
    // outside the world is written regardless.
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
    // Both ends of the interpolation get the object's pose, so it is not drawn gliding from the
    // old place to the new one.
    b._prevPosition = b._currPosition = position;
    b._prevRotation = b._currRotation = rotation;
    b._interpolationSettled = false;
    UpdateFollowers(b);
}

void PhysicsWorld::UpdateFollowers(Rigidbody& b) {
    if (!b._body) return;
    const btTransform& pose = b._body->getWorldTransform();
    for (Collider* c : b._triggers) {
        // A trigger whose shape or pose was unusable has no Bullet object to move.
        if (!c->_object) continue;
        c->_object->setWorldTransform(pose * ToBt(c->_localPosition, c->_localRotation));
        if (b._inWorld) _world->updateSingleAabb(c->_object.get());
    }
}

} // namespace wf
