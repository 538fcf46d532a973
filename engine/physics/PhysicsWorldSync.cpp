// PhysicsWorld: bringing Bullet in line with the scene before a step, and the poses back after it.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorldInternal.h"

namespace wf {

using bt::ToBt;
using bt::ToQuat;
using bt::ToVec3;
using namespace physics_internal;

// Bullet's transform sits at the centre of mass, turned to the principal axes. This undoes both
// offsets, rotation first because the position needs it: with _comPosition (0, 1, 0), no rotation
// and a body at (0, 5, 0), the object is at (0, 4, 0). Without a Bullet body the scene transform
// answers.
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

// Takes the pose from the first source that exists: the Bullet body the collider belongs to, then
// the collider's own collision object, then the scene transform. The first two give the pose the
// simulation holds, which can differ from a smoothed scene transform.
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

// ---- sync --------------------------------------------------------------------

void PhysicsWorld::ResolveAttachments() {
    // The old lists are kept by index, so _bodies must not change until the comparison at the end
    // has paired each body with its former colliders.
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
            // The collider's own object belonged to the old attachment. Both the body it leaves
            // and the one it joins need a new shape.
            DestroyColliderObject(*c);
            if (c->_body) c->_body->_shapeDirty = true;
            if (body) body->_shapeDirty = true;
            c->_body = body;
        }
        // Refreshed here too, because SyncCollider returns before storing the layer when it asks
        // for a new resolve.
        c->_layer = c->GetGameObject().GetLayer();
        if (body) {
            if (c->_triggerApplied != c->isTrigger) DestroyColliderObject(*c);
            (c->isTrigger ? body->_triggers : body->_solids).push_back(c);
            // A collider without a body carries its own collision object, built the first time and
            // again when its trigger state flips.
            c->_triggerApplied = c->isTrigger;
        } else if (!c->_object || c->_triggerApplied != c->isTrigger) {
            BuildColliderObject(*c);
        }
    }
    for (size_t i = 0; i < _bodies.size(); ++i) {
        Rigidbody& b = *_bodies[i];
        auto byId = [](Collider* x, Collider* y) { return x->_id < y->_id; };
        // Sorting both sides by id makes the comparison blind to the order of _colliders, so a
        // body is rebuilt only when its set of solids or triggers really differs.
        std::sort(b._solids.begin(), b._solids.end(), byId);
        std::sort(b._triggers.begin(), b._triggers.end(), byId);
        std::sort(oldSolids[i].begin(), oldSolids[i].end(), byId);
        std::sort(oldTriggers[i].begin(), oldTriggers[i].end(), byId);
        if (b._solids != oldSolids[i] || b._triggers != oldTriggers[i]) b._shapeDirty = true;
    }
    _structureDirty = false;
    // A changed hierarchy can change how deep a body sits, so WritePoses has to sort again.
    _depthDirty = true;
}

// The part of SyncAll that Rigidbody needs to get its Bullet body built: attachments and shapes,
// with no look at moved transforms or changed collider fields. During a step it leaves everything
// alone.
void PhysicsWorld::SyncStructure() {
    if (_inStep) return;
    if (_structureDirty) ResolveAttachments();
    for (Rigidbody* b : _bodies)
        if (b->_shapeDirty) RebuildBody(*b);
    _retiredShapes.clear();
}

// Compares one collider with what was last applied and does the least work that fits: nothing, a
// new pose, a new object, or a flag on its body that SyncBody acts on later. It must run before
// SyncBody for those flags to count in the same sync.
void PhysicsWorld::SyncCollider(Collider& c) {
    const int layer = c.GetGameObject().GetLayer();
    const bool layerChanged = layer != c._layer;
    const Transform& t = c.GetTransform();
    const uint64_t stamp = t.GetChangeStamp();
    const bool moved = stamp != c._seenStamp;
    c._seenStamp = stamp;
    // The search up the hierarchy is made only after the stamp changed. Returning early is fine,
    // since SyncColliders resolves the attachments again after its loop.
    if (moved && FindBody(t) != c._body) {
        _structureDirty = true; // reparented under another body, or out from under one
        return;
    }
    float key[4];
    c.GetShapeKey(key);
    const Collider::Built& built = c._built;
    bool fieldsChanged = !built.valid || !std::equal(key, key + 4, built.key) || built.center != c.center ||
                         built.isTrigger != c.isTrigger;
    // Scale is read only for a moved transform, as a new scale also changes the stamp.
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
            // A body that carries its collider along needs no rebuild: with the body going from x
            // = 10 to 12 and the child from 11 to 13, rel stays at 1. The tolerances absorb
            // rounding in the round trip through world space.
            if (!Near(rel, c._relPosition, 1e-5f) || !Near(relRotation, c._relRotation, 1e-6f)) body->_shapeDirty = true;
        }
        if (layerChanged) {
            c._layer = layer;
            // A body's trigger has a collision object of its own, while its solids share the
            // body's filter, hence the two ways to apply a layer.
            if (c.isTrigger) BuildColliderObject(c);
            else body->_filterDirty = true;
        }
        return;
    }
    if (fieldsChanged) {
        BuildColliderObject(c);
    } else {
        // A static collider that only moved keeps its object and shape, and just the pose is
        // updated.
        if (moved) UpdateStaticPose(c);
        if (layerChanged) BuildColliderObject(c);
    }
    c._layer = layer;
}

// The order matters: the rebuild may create the Bullet body the rest works on, a jump to the
// transform comes before a move target, so the target wins, and the triggers follow last, once the
// pose is settled.
void PhysicsWorld::SyncBody(Rigidbody& b) {
    if (b._shapeDirty) RebuildBody(b);
    if (!b._body) return;
    const Transform& t = b.GetTransform();
    // _followPending is needed beside the stamp because WritePoses records the new stamp of a
    // kinematic body that an ancestor carried along, which would hide the move from this test.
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
        // Bullet takes a body's group and mask when it is added, so a new filter means removing
        // and adding it again. Waking it lets a sleeping body react to what it now touches.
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
            // The reverse of ObjectPose: Bullet wants the centre of mass. With _comPosition (0, 1,
            // 0) and no rotation, a move to (0, 4, 0) gives a target of (0, 5, 0).
            const btTransform target = ToBt(b._movePosition + b._moveRotation * b._comPosition,
                                            glm::normalize(b._moveRotation * b._comRotation));
            // A kinematic body keeps _hasMoveTarget set, as WritePoses still has to write the
            // target to the transform after the step.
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
                // Both ends of the interpolation become the new pose, so the body is not drawn
                // sliding across the jump.
                b._prevPosition = b._currPosition = p;
                b._prevRotation = b._currRotation = q;
            }
            // Queries find candidates by their boxes in the broadphase, so the box has to move
            // along with the body.
            if (b._inWorld) _world->updateSingleAabb(b._body.get());
        }
    }
    if (!b._triggers.empty()) UpdateFollowers(b);
}

// Bodies are only flagged, and SyncBody applies their new filter; colliders with their own object
// are rebuilt at once.
void PhysicsWorld::RefreshFilters() {
    for (Rigidbody* b : _bodies) b->_filterDirty = true;
    for (Collider* c : _colliders)
        if (c->_object) BuildColliderObject(*c);
}

// Colliders go first because they set the shape and filter flags that SyncBody consumes.
// _retiredShapes is emptied last, when the rebuilds are done.
void PhysicsWorld::SyncAll() {
    if (_inStep) return;
    SyncColliders();
    for (size_t i = 0; i < _bodies.size(); ++i) SyncBody(*_bodies[i]);
    _retiredShapes.clear();
}

void PhysicsWorld::SyncColliders() {
    // The settings are compared by version, so gravity and all filters are redone only after a
    // change.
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
    // SyncCollider may have found a collider under a different body. Resolving now lets the
    // SyncBody calls that follow rebuild the bodies concerned.
    if (_structureDirty) ResolveAttachments();
}

// ---- write-back ------------------------------------------------------------

void PhysicsWorld::SortByDepth() {
    for (Rigidbody* b : _bodies) {
        int depth = 0;
        // Depth is the number of ancestors: 0 for a root, 2 for a grandchild. The stable sort
        // keeps the order of _bodies among equals.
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
        // A parent written earlier in the same pass has a new stamp, so its children get a fresh
        // inverse and not the one from before the move.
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
    // Compared by address, which is sound because the writer lives no longer than one WritePoses
    // call.
    const Transform* _parent = nullptr;
    uint64_t _parentStamp = 0;
    Mat4 _worldToParent{1.0f};
    Quat _parentInverseRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace

// Runs in two modes. Without `interpolate` it takes over the result of a step: plain bodies are
// written, smoothed ones only record their last two poses. With it, smoothed bodies are written at
// `alpha` between those poses. Returns whether a simulated body in the world uses interpolation.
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
        // The transform leads a kinematic body, so it is written only to complete a requested
        // move. If an ancestor carried it along, SyncBody is told to follow.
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
                // visit records the stamp right after this, so the interpolating pass could no
                // longer see the bump. Clearing the settled flag makes sure that pass writes the
                // pose.
                if (b._moved || bumped) b._interpolationSettled = false;
                return;
            }
            // A resting body is skipped unless an ancestor's write dragged its transform away from
            // the simulated pose.
            if (!b._moved && !bumped) return;
            ObjectPose(b, position, rotation);
        } else {
            if (!smooth) {
                if (!bumped) return;
                ObjectPose(b, position, rotation);
            } else {
                const bool still = b._prevPosition == b._currPosition && b._prevRotation == b._currRotation;
                // Once both poses are equal, one last write sets the final pose and marks it
                // settled; later passes skip the body until something moves it.
                if (!bumped && still && b._interpolationSettled) return;
                // With heights of 1 before and 2 after the step, an alpha of 0.25 gives 1.25.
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
    // Taken after all the writes, so the next SyncCollider does not mistake the simulation's own
    // moves for changes made by code.
    for (Collider* c : _colliders) c->_seenStamp = c->GetGameObject().GetTransform().GetChangeStamp();
    return anySmooth;
}

} // namespace wf
