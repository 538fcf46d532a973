/*
 * Builds small physics scenes in code, advances them by fixed steps and records the contacts that
 * result. A scene names the shared layers when constructed and resets them when destroyed; in
 * between, helpers create objects by adding a collider and, for moving ones, a Rigidbody. Step()
 * ticks the engine, during which a ContactRecorder attached to an object turns callbacks into
 * entries. Tests read these afterwards through Count() and First().
 */
#include "tests/engine/physics/PhysicsTestScene.h"

#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace wf::test {

void PhysicsTestScene::NameGameLayers() {
    // Clearing first drops names left by an earlier user, so the result does not depend on test
    // order.
    Layers::ResetNames();
    Layers::SetName(TestLayer::HeldPuppet, "HeldPuppet");
    Layers::SetName(TestLayer::Dead, "Dead");
    Layers::SetName(TestLayer::Ground, "Ground");
    Layers::SetName(TestLayer::Wall, "Wall");
    Layers::SetName(TestLayer::Prop, "Prop");
    Layers::SetName(TestLayer::Puppet, "Puppet");
    Layers::SetName(TestLayer::Overlay, "Overlay");
    Layers::SetName(TestLayer::Damager, "Damager");
}

PhysicsTestScene::PhysicsTestScene() { NameGameLayers(); }

// A destructor body runs before the members are destroyed, so the engine still exists while the
// names are reset.
PhysicsTestScene::~PhysicsTestScene() { Layers::ResetNames(); }

PhysicsWorld& PhysicsTestScene::World() { return engine.GetSystem<PhysicsWorld>(); }

void PhysicsTestScene::Step(int steps) {
    for (int i = 0; i < steps; ++i) engine.Tick(Dt);
}

GameObject& PhysicsTestScene::Ground(float top, const Vec3& size) {
    // Position means the centre, so the slab is lowered by half its height: top 1 with size.y 1
    // puts the centre at y = 0.5.
    GameObject& go = StaticBox({0.0f, top - 0.5f * size.y, 0.0f}, size, "Ground");
    go.SetLayer(TestLayer::Ground);
    return go;
}

// Leaving out the Rigidbody is what makes the box static.
GameObject& PhysicsTestScene::StaticBox(const Vec3& centre, const Vec3& size, const std::string& name) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetPosition(centre);
    go.AddComponent<BoxCollider>().size = size;
    return go;
}

GameObject& PhysicsTestScene::Ball(const Vec3& position, float radius, float mass, const std::string& name) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetPosition(position);
    go.AddComponent<SphereCollider>().radius = radius;
    go.AddComponent<Rigidbody>().mass = mass;
    return go;
}

GameObject& PhysicsTestScene::Box(const Vec3& position, const Vec3& size, float mass, const std::string& name) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetPosition(position);
    go.AddComponent<BoxCollider>().size = size;
    go.AddComponent<Rigidbody>().mass = mass;
    return go;
}

// An empty `other` matches any partner, so entries whose partner was already destroyed, stored
// with the name "", cannot be counted separately.
int ContactRecorder::Count(Kind kind, const std::string& other) const {
    int n = 0;
    for (const Entry& e : entries)
        if (e.kind == kind && (other.empty() || e.other == other)) ++n;
    return n;
}

// The pointer refers into `entries` and may dangle once another callback appends to the vector; do
// not keep it across a Step().
const ContactRecorder::Entry* ContactRecorder::First(Kind kind) const {
    for (const Entry& e : entries)
        if (e.kind == kind) return &e;
    return nullptr;
}

void ContactRecorder::Record(Kind kind, const Collision& c) {
    Entry e{kind};
    // The other object may already be gone on an exit, in which case there is no name to read.
    e.other = c.GetGameObject() ? c.GetGameObject()->GetName() : "";
    e.velocity = c.GetVelocity();
    e.otherVelocity = c.GetOtherVelocity();
    e.relativeVelocity = c.GetRelativeVelocity();
    e.contacts = c.GetContacts();
    e.step = PhysicsWorld::Get().GetStepCount();
    entries.push_back(std::move(e));
}

// Trigger callbacks deliver a collider and no Collision, so the velocities keep their zero
// defaults and `contacts` stays empty.
void ContactRecorder::RecordTrigger(Kind kind, Collider& other) {
    Entry e{kind};
    e.other = other.GetGameObject().GetName();
    e.step = PhysicsWorld::Get().GetStepCount();
    entries.push_back(std::move(e));
}

} // namespace wf::test
