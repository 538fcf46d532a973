#pragma once
// Physics scenes built in code for tests: a fresh engine with the game's layer
// names and helpers for the usual bodies, with no level data, app or window
// behind them. Each Step() is one engine frame holding exactly one 0.02 s
// fixed step. ContactRecorder logs the physics callbacks its object receives.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/Collision.h"

namespace wf {
class PhysicsWorld;
}

namespace wf::test {

// Layer numbers used by the tests. The game's own numbers come from
// assets/ProjectSettings/layers.json; the tests only need distinct layers
// with the game's names.
namespace TestLayer {
constexpr int Default = 0;
constexpr int IgnoreRaycast = 2;
constexpr int HeldPuppet = 6;
constexpr int Dead = 7;
constexpr int Ground = 8;
constexpr int Wall = 9;
constexpr int Prop = 10;
constexpr int Puppet = 11;
constexpr int Overlay = 12;
constexpr int Damager = 13;
} // namespace TestLayer

class PhysicsTestScene {
public:
    static constexpr float Dt = 0.02f;

    PhysicsTestScene();
    ~PhysicsTestScene();
    PhysicsTestScene(const PhysicsTestScene&) = delete;
    PhysicsTestScene& operator=(const PhysicsTestScene&) = delete;

    PhysicsWorld& World();
    void Step(int steps = 1);

    // A static slab whose top face is at height `top`.
    GameObject& Ground(float top = 0.0f, const Vec3& size = {200.0f, 1.0f, 200.0f});
    GameObject& StaticBox(const Vec3& centre, const Vec3& size, const std::string& name = "StaticBox");
    GameObject& Ball(const Vec3& position, float radius = 0.5f, float mass = 1.0f, const std::string& name = "Ball");
    GameObject& Box(const Vec3& position, const Vec3& size, float mass = 1.0f, const std::string& name = "Box");

    // Names the layers of TestLayer (and puts back the built-in names afterwards).
    static void NameGameLayers();

    Engine engine;
};

class ContactRecorder : public Component {
public:
    enum class Kind { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };
    struct Entry {
        Kind kind;
        std::string other; // the other collider's object, "" once destroyed
        Vec3 velocity{0.0f};
        Vec3 otherVelocity{0.0f};
        Vec3 relativeVelocity{0.0f};
        std::vector<ContactPoint> contacts;
        uint64_t step = 0;
    };

    void OnCollisionEnter(const Collision& c) override { Record(Kind::CollisionEnter, c); }
    void OnCollisionExit(const Collision& c) override { Record(Kind::CollisionExit, c); }
    void OnTriggerEnter(Collider& other) override { RecordTrigger(Kind::TriggerEnter, other); }
    void OnTriggerExit(Collider& other) override { RecordTrigger(Kind::TriggerExit, other); }

    int Count(Kind kind, const std::string& other = {}) const;
    const Entry* First(Kind kind) const;

    std::vector<Entry> entries;

private:
    void Record(Kind kind, const Collision& c);
    void RecordTrigger(Kind kind, Collider& other);
};

} // namespace wf::test
