#pragma once
// Turns Bullet's contact manifolds into begin and end events, once per pair of
// colliders. After each step the touching pairs are read from the manifolds,
// sorted by collider ids and compared with the previous step's: new pairs
// begin, missing ones end (also when a collider left the world because its
// object was disabled or destroyed). A solid pair touches while its manifold
// holds points (Bullet keeps them to 2 cm apart, which keeps resting contacts
// from flickering); a trigger pair while some point overlaps.
//
// Events are collected first and delivered after, to the active components of
// each collider's object and of its body's object when that is another one.
// Weak references throughout: a receiver destroyed by an earlier callback of
// the same batch is skipped, never called.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"

class btCollisionDispatcher;

namespace wf {

class Collider;
class PhysicsWorld;
class Rigidbody;

class ContactTracker {
public:
    void Collect(const PhysicsWorld& world, btCollisionDispatcher& dispatcher);
    void Deliver();
    size_t GetTouchingPairCount() const { return _pairs.size(); }
    // Every point of every touching manifold the last Collect read (debug drawing).
    const std::vector<ContactPoint>& GetLastPoints() const { return _points; }

private:
    enum class Kind { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };

    struct Side {
        Ref<Collider> collider;
        Ref<Rigidbody> body;
        Vec3 velocity{0.0f};      // pre-step, metres per second
        Vec3 pointVelocity{0.0f}; // pre-step, at the first contact point
    };
    struct Pair {
        uint64_t key = 0; // lower collider id in the high half
        bool trigger = false;
        Side a, b;        // a has the lower id
    };
    // A pair's points in one manifold: _points[first, first + count).
    struct Touch {
        uint64_t key = 0;
        bool trigger = false;
        Collider* a = nullptr;
        Collider* b = nullptr;
        size_t first = 0;
        size_t count = 0;
    };
    struct Order {
        uint64_t key = 0;
        size_t index = 0; // into _touches
        bool operator<(const Order& o) const { return key != o.key ? key < o.key : index < o.index; }
    };
    struct Event {
        Kind kind;
        Pair pair;
        std::vector<ContactPoint> contacts; // normals point from b towards a
    };

    static Side MakeSide(Collider& c, const Vec3* firstPoint);
    void DeliverCollision(const Event& e, bool toA);
    void DeliverTrigger(const Event& e, bool toA);

    std::vector<Pair> _pairs; // sorted by key
    std::vector<Event> _events;
    // Scratch of Collect, kept to reuse its storage.
    std::vector<ContactPoint> _points; // normals point from b towards a
    std::vector<Touch> _touches;
    std::vector<Order> _order;
    std::vector<Pair> _nextPairs;
};

} // namespace wf
