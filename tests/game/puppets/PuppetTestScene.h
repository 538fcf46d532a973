#pragma once
// Puppet scenes for tests: a fresh engine with the project's own layers and
// collision matrix, puppets made by PuppetBuilder, and a recorder of what the
// puppets tell the rest of the game over the event bus. Each Step() is one
// engine frame holding exactly one 0.02 s physics step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/reflect/DesignerEvent.h"
#include "game/core/IAction.h"
#include "game/puppets/PuppetBuilder.h"

namespace wf {
class PhysicsWorld;
class Rigidbody;
}

namespace wf::test {

// Writes into the scene's record of sends when a designer-bound event calls
// it, so designer actions show in order among the bus events.
class NoteTaker : public Component {
public:
    static inline std::vector<std::string>* log = nullptr;
    void Note(std::string text) {
        if (log) log->push_back("Note(" + text + ")");
    }
    static void Bind(DesignerEvent& event, const std::string& text);
};

// A killing action: notes each time it is performed.
class NotingAction : public Component, public IAction {
public:
    void PerformAction() override {
        if (NoteTaker::log) NoteTaker::log->push_back("PerformAction()");
    }
};

class PuppetScene : public ::testing::Test {
protected:
    static constexpr float Dt = 0.02f;

    void SetUp() override;
    void TearDown() override;

    // The project's collision matrix and gravity on the current engine's world
    // (tests that compare runs make an engine of their own for each).
    static void UseProjectPhysics();
    static PhysicsWorld& World();
    // Frames of the current engine.
    static void Step(int frames = 1);
    static void Run(float seconds);

    // A static slab whose top is at height 0.
    static GameObject& Ground();
    static GameObject& StaticBox(const Vec3& centre, const Vec3& size, const std::string& name);
    static BuiltPuppet MakePuppet(const std::string& name, const Vec3& feet, PuppetOptions options = {});
    // Gravity off, so a body launched keeps its speed to the contact.
    static void Weightless();
    // Every muscle of the puppet at this velocity (m/s), not turning.
    static void Launch(const BuiltPuppet& puppet, const Vec3& velocity);
    static Rigidbody& Body(const BuiltPuppet& puppet, const char* muscle);
    static float HeadHeight(const BuiltPuppet& puppet);
    // Layer names of every collider of the puppet's parts, each once, sorted.
    static std::string ColliderLayers(const BuiltPuppet& puppet);

    // Bus sends since the last Clear, as "Event(args)" with objects by name.
    std::vector<std::string> sent;
    int Count(const std::string& line) const;

    Engine engine;
};

} // namespace wf::test
