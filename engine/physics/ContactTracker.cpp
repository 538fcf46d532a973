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
                _touches.push_back({key, trigger, a, b, {}});
            ContactPoint cp;
            cp.point = bt::ToVec3(0.5f * (point.m_positionWorldOnA + point.m_positionWorldOnB));
            // Bullet's normal points from body 1 to body 0; ours from b to a.
            const Vec3 normal = bt::ToVec3(point.m_normalWorldOnB);
            cp.normal = swap ? -normal : normal;
            cp.separation = point.getDistance();
            _touches.back().contacts.push_back(cp);
        }
    }
    // Manifolds come in Bullet's pair order; sort by ids (then merge) so that
    // diffs and deliveries do not depend on it.
    std::stable_sort(_touches.begin(), _touches.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
    size_t merged = 0;
    for (size_t i = 0; i < _touches.size(); ++i) {
        if (merged > 0 && _touches[merged - 1].key == _touches[i].key) {
            auto& into = _touches[merged - 1].contacts;
            into.insert(into.end(), _touches[i].contacts.begin(), _touches[i].contacts.end());
            _touches[merged - 1].trigger = _touches[merged - 1].trigger || _touches[i].trigger;
            continue;
        }
        if (merged != i) _touches[merged] = std::move(_touches[i]);
        ++merged;
    }
    _touches.resize(merged);
    for (size_t k = 1; k < _touches.size(); ++k)
        WF_ASSERT(_touches[k - 1].key < _touches[k].key, "touching pairs must be unique and sorted for the diff");

    std::vector<Pair> next;
    next.reserve(_touches.size());
    auto end = [&](Pair& old) {
        Event e{old.trigger ? Kind::TriggerExit : Kind::CollisionExit, old, {}};
        // Report the velocities before this step when the colliders are still there.
        if (Collider* a = old.a.collider.Get()) e.pair.a = MakeSide(*a, nullptr);
        if (Collider* b = old.b.collider.Get()) e.pair.b = MakeSide(*b, nullptr);
        _events.push_back(std::move(e));
    };
    auto begin = [&](Touch& t) {
        const Vec3* first = t.contacts.empty() ? nullptr : &t.contacts.front().point;
        Pair pair{t.key, t.trigger, MakeSide(*t.a, first), MakeSide(*t.b, first)};
        next.push_back(pair);
        _events.push_back({t.trigger ? Kind::TriggerEnter : Kind::CollisionEnter, pair, std::move(t.contacts)});
    };
    size_t i = 0, j = 0;
    while (i < _pairs.size() || j < _touches.size()) {
        if (j == _touches.size() || (i < _pairs.size() && _pairs[i].key < _touches[j].key)) {
            end(_pairs[i++]);
        } else if (i == _pairs.size() || _touches[j].key < _pairs[i].key) {
            begin(_touches[j++]);
        } else {
            if (_pairs[i].trigger != _touches[j].trigger) {
                end(_pairs[i]);
                begin(_touches[j]);
            } else {
                next.push_back(_pairs[i]);
            }
            ++i;
            ++j;
        }
    }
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
