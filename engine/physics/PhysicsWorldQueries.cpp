// PhysicsWorld: rays and overlaps against the world.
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

// ---- queries -----------------------------------------------------------------

std::vector<Collider*> PhysicsWorld::QueriedColliders(const std::vector<const btCollisionObject*>& found,
                                                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Turns the broadphase's objects back into colliders. A KindBody object stands for a whole
    // body, so its _solids are filtered one by one: they can sit on different layers.
    std::vector<Collider*> out;
    auto take = [&](Collider* c) {
        // One mask bit per layer: layer 3 tests the value 8, so a mask of 8 lets it through and a
        // mask of 7 does not.
        if (!(layerMask & (1u << c->_layer))) return;
        // Goes by the trigger state last applied to Bullet, so an isTrigger changed during a step,
        // when SyncAll does nothing, has no effect here yet.
        if (c->_triggerApplied && triggers == QueryTriggerInteraction::Ignore) return;
        if (c->_shape) out.push_back(c);
    };
    for (const btCollisionObject* o : found) {
        if (o->getUserIndex() == KindCollider) {
            take(static_cast<Collider*>(o->getUserPointer()));
        } else if (o->getUserIndex() == KindBody) {
            for (Collider* c : static_cast<const Rigidbody*>(o->getUserPointer())->_solids) take(c);
        }
    }
    return out;
}

void PhysicsWorld::CollectRayHits(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                                  QueryTriggerInteraction triggers, bool nearestOnly, std::vector<RaycastHit>& out) {
    out.clear();
    // The broadphase must know the scene's latest poses before it is asked. During a step this
    // returns at once and the query sees the state as it stands.
    SyncAll();
    const float length = glm::length(direction);
    // The negated comparisons also reject NaN. An unusable ray leaves `out` empty.
    if (!(length > 0.0f) || !std::isfinite(length) || !math::IsFinite(origin) || !(maxDistance >= 0.0f)) return;
    // Distances are in metres, not multiples of the direction: (0, 0, 2) with a maxDistance of 10
    // ends 10 metres away.
    const Vec3 dir = direction / length;
    const float reach = std::min(maxDistance, MaxRayDistance);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * reach);

    RayCollector collector;
    collector.layerMask = layerMask;
    const btVector3 unit = ToBt(dir);
    for (int i = 0; i < 3; ++i) {
        // Bullet's box test reads these fields, so they are filled before rayTest. A zero
        // component gets a huge inverse instead of a division by zero.
        collector.m_rayDirectionInverse[i] = unit[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / unit[i];
        collector.m_signs[i] = collector.m_rayDirectionInverse[i] < 0.0f;
    }
    collector.m_lambda_max = unit.dot(to - from);
    _broadphase->rayTest(from, to, collector);

    for (Collider* c : QueriedColliders(collector.objects, layerMask, triggers)) {
        Vec3 position;
        Quat rotation;
        ColliderPose(*c, position, rotation);
        const Quat inverse = glm::inverse(rotation);
        float distance = 0.0f;
        Vec3 normal;
        // The pose holds no scale, so a distance found in the shape's own frame is also the world
        // distance.
        if (!c->RayLocal(inverse * (origin - position), inverse * dir, reach, distance, normal)) continue;
        RaycastHit hit;
        hit.distance = distance;
        hit.point = origin + dir * distance;
        hit.normal = glm::normalize(rotation * normal);
        hit.collider = c;
        hit.rigidbody = c->_body;
        hit.transform = c->_body ? &c->_body->GetTransform() : &c->GetTransform();
        out.push_back(hit);
    }
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        // The id breaks ties, so colliders hit at the same distance come out in a repeatable
        // order.
        return a.collider->_id < b.collider->_id;
    });
    // Candidates arrive in no useful order, so the nearest is known only after the sort.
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
    // The box around the sphere finds candidates; its corners reach beyond the sphere, which is
    // why OverlapsSphereLocal decides.
    _broadphase->aabbTest(ToBt(centre) - extent, ToBt(centre) + extent, collector);
    for (Collider* c : QueriedColliders(collector.objects, layerMask, triggers)) {
        Vec3 position;
        Quat rotation;
        ColliderPose(*c, position, rotation);
        if (c->OverlapsSphereLocal(glm::inverse(rotation) * (centre - position), radius)) out.push_back(c);
    }
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->_id < b->_id; });
    // std::unique drops only neighbouring duplicates, so it relies on the sort by id above.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace wf
