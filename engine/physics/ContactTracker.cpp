#include "engine/physics/ContactTracker.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace wf {
namespace {

uint64_t PairKey(const Collider& a, const Collider& b) {
    return (static_cast<uint64_t>(a.GetId()) << 32) | static_cast<uint64_t>(b.GetId());
}

// The receivers of one side: the collider's own object and, when the body
// sits on another object (a child collider), the body's object too.
void ForEachReceiver(Collider& collider, Rigidbody* body, const auto& call) {
    GameObject* objects[2] = {&collider.GetGameObject(), nullptr};
    if (body && &body->GetGameObject() != objects[0]) objects[1] = &body->GetGameObject();
    Ref<Collider> colliderAlive(&collider);
    Ref<GameObject> second(objects[1]);
    for (int i = 0; i < 2; ++i) {
        GameObject* go = i == 0 ? (colliderAlive ? &colliderAlive->GetGameObject() : nullptr) : second.Get();
        if (!go) continue;
        // Snapshot: callbacks may add or destroy components.
        std::vector<Ref<Component>> receivers;
        receivers.reserve(go->GetAllComponents().size());
        for (const auto& c : go->GetAllComponents()) receivers.emplace_back(c.get());
        for (Ref<Component>& ref : receivers)
            if (Component* c = ref.Get(); c && c->IsActiveAndEnabled()) call(*c);
    }
}

} // namespace

ContactTracker::Side ContactTracker::MakeSide(Collider& c, const Vec3* firstPoint) {
    Side side;
    side.collider.Reset(&c);
    Rigidbody* body = c._body;
    side.body.Reset(body);
    if (body && body->_body) {
        side.velocity = body->_preVelocity;
        side.pointVelocity = side.velocity;
        if (firstPoint) side.pointVelocity += glm::cross(body->_preAngularVelocity, *firstPoint - body->_preCom);
    }
    return side;
}

void ContactTracker::Collect(const PhysicsWorld& world, btCollisionDispatcher& dispatcher) {
    // Everything here is kept from step to step (points, touches, the order,
    // the next pairs) so that a step with nothing new allocates nothing.
    _points.clear();
    _touches.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            Collider* c0 = world.ColliderOf(o0, point.m_index0);
            Collider* c1 = world.ColliderOf(o1, point.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool trigger = c0->_triggerApplied || c1->_triggerApplied;
            if (trigger && point.getDistance() > 0.0f) continue; // near, not yet inside
            const bool swap = c0->GetId() > c1->GetId();
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            const uint64_t key = PairKey(*a, *b);
            if (_touches.empty() || _touches.back().key != key || _touches.back().trigger != trigger)
                _touches.push_back({key, trigger, a, b, _points.size(), 0});
            ContactPoint cp;
            cp.point = bt::ToVec3(0.5f * (point.m_positionWorldOnA + point.m_positionWorldOnB));
            // Bullet's normal points from body 1 to body 0; ours from b to a.
            const Vec3 normal = bt::ToVec3(point.m_normalWorldOnB);
            cp.normal = swap ? -normal : normal;
            cp.separation = point.getDistance();
            _points.push_back(cp);
            ++_touches.back().count;
        }
    }
    // Manifolds come in Bullet's pair order; sort by ids (ties in the order
    // found, as a stable sort would) so that diffs and deliveries do not
    // depend on it. A touching pair found in several manifolds (children of
    // compound bodies) is one run of equal keys.
    _order.resize(_touches.size());
    for (size_t i = 0; i < _touches.size(); ++i) _order[i] = {_touches[i].key, i};
    std::sort(_order.begin(), _order.end());
    // The points of the run of touches starting at _order[first], in order.
    auto runContacts = [&](size_t first) {
        std::vector<ContactPoint> contacts;
        for (size_t k = first; k < _order.size() && _order[k].key == _order[first].key; ++k) {
            const Touch& t = _touches[_order[k].index];
            contacts.insert(contacts.end(), _points.begin() + static_cast<std::ptrdiff_t>(t.first),
                            _points.begin() + static_cast<std::ptrdiff_t>(t.first + t.count));
        }
        return contacts;
    };

    std::vector<Pair>& next = _nextPairs;
    next.clear();
    auto end = [&](Pair& old) {
        Event e{old.trigger ? Kind::TriggerExit : Kind::CollisionExit, std::move(old), {}};
        // Report the velocities before this step when the colliders are still there.
        if (Collider* a = e.pair.a.collider.Get()) e.pair.a = MakeSide(*a, nullptr);
        if (Collider* b = e.pair.b.collider.Get()) e.pair.b = MakeSide(*b, nullptr);
        _events.push_back(std::move(e));
    };
    auto begin = [&](size_t first, bool trigger) {
        const Touch& t = _touches[_order[first].index];
        std::vector<ContactPoint> contacts = runContacts(first);
        const Vec3* point = contacts.empty() ? nullptr : &contacts.front().point;
        Pair pair{t.key, trigger, MakeSide(*t.a, point), MakeSide(*t.b, point)};
        next.push_back(pair);
        _events.push_back({trigger ? Kind::TriggerEnter : Kind::CollisionEnter, std::move(pair), std::move(contacts)});
    };
    size_t i = 0, j = 0;
    while (i < _pairs.size() || j < _order.size()) {
        if (j == _order.size() || (i < _pairs.size() && _pairs[i].key < _order[j].key)) {
            end(_pairs[i++]);
            continue;
        }
        // The run of touches with this key: one pair, a trigger pair if any of them is.
        const size_t first = j;
        bool trigger = false;
        for (; j < _order.size() && _order[j].key == _order[first].key; ++j)
            trigger = trigger || _touches[_order[j].index].trigger;
        if (i == _pairs.size() || _order[first].key < _pairs[i].key) {
            begin(first, trigger);
        } else {
            if (_pairs[i].trigger != trigger) {
                end(_pairs[i]);
                begin(first, trigger);
            } else {
                next.push_back(std::move(_pairs[i]));
            }
            ++i;
        }
    }
    for (size_t k = 1; k < next.size(); ++k)
        WF_ASSERT(next[k - 1].key < next[k].key, "touching pairs must be unique and sorted for the diff");
    _pairs.swap(next);
}

void ContactTracker::Deliver() {
    std::vector<Event> events;
    events.swap(_events);
    for (const Event& e : events) {
        const bool trigger = e.kind == Kind::TriggerEnter || e.kind == Kind::TriggerExit;
        for (bool toA : {true, false}) {
            if (trigger) DeliverTrigger(e, toA);
            else DeliverCollision(e, toA);
        }
    }
}

void ContactTracker::DeliverCollision(const Event& e, bool toA) {
    const Side& self = toA ? e.pair.a : e.pair.b;
    const Side& other = toA ? e.pair.b : e.pair.a;
    Collider* collider = self.collider.Get();
    if (!collider) return;
    Collision collision;
    collision._self = self.collider;
    collision._other = other.collider;
    collision._selfBody = self.body;
    collision._otherBody = other.body;
    collision._velocity = self.velocity;
    collision._otherVelocity = other.velocity;
    collision._relativeVelocity = self.pointVelocity - other.pointVelocity;
    collision._contacts = e.contacts;
    if (!toA)
        for (ContactPoint& cp : collision._contacts) cp.normal = -cp.normal;
    const bool enter = e.kind == Kind::CollisionEnter;
    ForEachReceiver(*collider, self.body.Get(), [&](Component& c) {
        if (enter) c.OnCollisionEnter(collision);
        else c.OnCollisionExit(collision);
    });
}

void ContactTracker::DeliverTrigger(const Event& e, bool toA) {
    const Side& self = toA ? e.pair.a : e.pair.b;
    const Side& other = toA ? e.pair.b : e.pair.a;
    Collider* collider = self.collider.Get();
    if (!collider || !other.collider) return;
    const bool enter = e.kind == Kind::TriggerEnter;
    const Ref<Collider> otherRef = other.collider;
    ForEachReceiver(*collider, self.body.Get(), [&](Component& c) {
        Collider* o = otherRef.Get();
        if (!o) return;
        if (enter) c.OnTriggerEnter(*o);
        else c.OnTriggerExit(*o);
    });
}

} // namespace wf
