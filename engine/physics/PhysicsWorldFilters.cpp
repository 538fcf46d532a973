// PhysicsWorld: the callbacks through which Bullet asks which pairs collide and how.
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldInternal.h"

namespace wf {

using bt::ToBt;
using bt::ToQuat;
using bt::ToVec3;
using namespace physics_internal;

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

} // namespace wf
