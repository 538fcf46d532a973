// The world's own helpers, shared by the files PhysicsWorld is written in;
// nothing outside engine/physics/PhysicsWorld*.cpp includes this.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Prefetch.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"

namespace wf {
namespace physics_internal {


// What a Bullet collision object stands for (its user index); the user
// pointer is the Rigidbody or the Collider.
enum ObjectKind : int { KindBody = 1, KindCollider = 2 };

inline const Collider* ColliderOfShape(const btCollisionShape* shape) {
    return shape ? static_cast<const Collider*>(shape->getUserPointer()) : nullptr;
}

// Bullet's damping scales velocity by (1 - d)^dt per step; ours by
// 1 / (1 + drag * dt). Returns the d that gives our factor at this step.
inline btScalar BulletDamping(float drag, float dt) {
    if (!(drag > 0.0f) || !(dt > 0.0f)) return 0;
    const double perStep = 1.0 / (1.0 + static_cast<double>(drag) * dt);
    const double d = 1.0 - std::pow(perStep, 1.0 / dt);
    return static_cast<btScalar>(std::clamp(d, 0.0, 1.0));
}

inline bool Near(const Vec3& a, const Vec3& b, float eps) { return glm::length(a - b) <= eps; }
inline bool Near(const Quat& a, const Quat& b, float eps) { return std::abs(glm::dot(a, b)) >= 1.0f - eps; }

// A broadphase walk (box or ray) that keeps the objects on the query's layers.
template <class Callback>
struct LayerCollector : Callback {
    std::vector<const btCollisionObject*> objects;
    uint32_t layerMask = 0xFFFFFFFFu;
    bool process(const btBroadphaseProxy* proxy) override {
        if (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask)
            objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};
using AabbCollector = LayerCollector<btBroadphaseAabbCallback>;
using RayCollector = LayerCollector<btBroadphaseRayCallback>;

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
inline void PrefetchBullet(const btRigidBody* body) {
    if (body) PrefetchBytes<9 * CacheLineBytes>(body);
}

// Joints are prefetched whole, at the size of the largest kind.
inline void PrefetchJoint(const Joint* j) { PrefetchBytes<std::max(sizeof(ConfigurableJoint), sizeof(SpringJoint))>(j); }


} // namespace physics_internal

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

} // namespace wf
