/*
 * Sets up the shared state puppet tests depend on (asset roots, project settings, physics
 * settings, preferences, the send observer) and puts it back afterwards. Bus sends arrive through
 * the observer and designer events through NoteTaker, and both append to the same vector, so a
 * test can check their order relative to each other. The other helpers build boxes and puppets,
 * advance the engine in fixed frames and read values from a puppet's muscles. SetUp must run
 * before any of them, because physics is loaded through the asset roots it sets.
 */
#include "tests/game/puppets/PuppetTestScene.h"

#include <algorithm>
#include <set>

#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Resources.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsHandler.h"
#include "engine/reflect/Reflect.h"
#include "game/puppets/DraggableProfile.h"

namespace wf::test {

void NoteTaker::Bind(DesignerEvent& event, const std::string& text) {
    // A new object hosts the component for each binding, so several events can be bound in one
    // test and told apart by their text.
    GameObject& go = GameObject::Create("Notes " + text);
    EXPECT_TRUE(event.AddCall(go.AddComponent<NoteTaker>(), "Note", text));
}

void PuppetScene::UseProjectPhysics() {
    auto physics = Resources::LoadText("ProjectSettings/physics");
    // A failure here returns from this helper alone; SetUp carries on, but gtest then skips the
    // test body.
    ASSERT_TRUE(physics);
    ASSERT_TRUE(World().GetSettings().LoadJson(physics.Value(), "ProjectSettings/physics.json").Complete());
}

void PuppetScene::SetUp() {
    Resources::SetRoots({}, WEBFLING_ASSET_ROOT);
    ASSERT_TRUE(ProjectSettings::Load());
    UseProjectPhysics();
    // Points at a member of this fixture, so TearDown must null it before the fixture is
    // destroyed.
    NoteTaker::log = &sent;
    PrefsHandler::ResetToDefaults();
    // The designer's throwing multiplier holds unless a test turns heavy bodies on.
    PrefsHandler::UseHeavyRb = false;
    // The lambda holds a raw this pointer, which is why TearDown replaces the observer with an
    // empty one. An event "Hit" with args "a, b" would be recorded as "Hit(a, b)".
    GameEvents::SetSendObserver([this](std::string_view event, const std::string& args) {
        std::string line(event);
        line += "(";
        line += args;
        line += ")";
        sent.push_back(std::move(line));
    });
}

void PuppetScene::TearDown() {
    GameEvents::SetSendObserver({});
    NoteTaker::log = nullptr;
    PrefsHandler::ResetToDefaults();
    ProjectSettings::ResetToDefaults();
    Resources::SetRoots({}, {});
}

PhysicsWorld& PuppetScene::World() { return Engine::Current().GetSystem<PhysicsWorld>(); }

void PuppetScene::Step(int frames) {
    for (int i = 0; i < frames; ++i) Engine::Current().Tick(Dt);
}

// Adding 0.5 before the cast rounds to the nearest frame. 0.4 s gives 20 frames even if the float
// division lands just below 20, where plain truncation would give 19.
void PuppetScene::Run(float seconds) { Step(static_cast<int>(seconds / Dt + 0.5f)); }

GameObject& PuppetScene::StaticBox(const Vec3& centre, const Vec3& size, const std::string& name) {
    GameObject& go = GameObject::Create(name);
    // The object gets a collider and no Rigidbody, which is what makes it static.
    go.GetTransform().SetPosition(centre);
    go.AddComponent<BoxCollider>().size = size;
    return go;
}

GameObject& PuppetScene::Ground() {
    GameObject& go = StaticBox({0.0f, -0.5f, 0.0f}, {200.0f, 1.0f, 200.0f}, "Ground");
    go.SetLayer(Layers::NameToLayer("Ground"));
    return go;
}

BuiltPuppet PuppetScene::MakePuppet(const std::string& name, const Vec3& feet, PuppetOptions options) {
    // options is a by-value copy, so the caller's object is untouched, and feet replaces any
    // position already set in it.
    options.position = feet;
    return PuppetBuilder::Build(GameObject::Create(name), options);
}

void PuppetScene::Weightless() { World().GetSettings().SetGravity(Vec3(0.0f)); }

void PuppetScene::Launch(const BuiltPuppet& puppet, const Vec3& velocity) {
    for (const Muscle& m : puppet.ragdoll->GetMuscles()) {
        m.body->SetVelocity(velocity);
        m.body->SetAngularVelocity(Vec3(0.0f));
    }
}

Rigidbody& PuppetScene::Body(const BuiltPuppet& puppet, const char* muscle) {
    const int i = puppet.ragdoll->FindMuscle(muscle);
    EXPECT_GE(i, 0) << muscle;
    return *puppet.ragdoll->GetMuscles()[static_cast<size_t>(i)].body;
}

float PuppetScene::HeadHeight(const BuiltPuppet& puppet) { return Body(puppet, "head").GetWorldCenterOfMass().y; }

std::string PuppetScene::ColliderLayers(const BuiltPuppet& puppet) {
    // The set removes duplicates, including a collider reached from two nested parts, and fixes
    // the order. Colliders on "Ground" and "Dead" give "Dead,Ground" however they are visited.
    std::set<std::string> names;
    for (DraggableProfile* part : puppet.parts)
        for (Collider* c : part->GetGameObject().GetComponentsInChildren<Collider>(true))
            names.insert(Layers::LayerToName(c->GetGameObject().GetLayer()));
    std::string out;
    for (const std::string& n : names) {
        if (!out.empty()) out += ",";
        out += n;
    }
    return out;
}

int PuppetScene::Count(const std::string& line) const {
    // Compares whole lines, so the arguments must match too: "Note" does not count "Note(fired)".
    return static_cast<int>(std::count(sent.begin(), sent.end(), line));
}

} // namespace wf::test

// Makes the method reachable by the name "Note", which Bind and the event entries in level data
// use.
WF_COMPONENT(wf::test::NoteTaker) { t.Method("Note", &wf::test::NoteTaker::Note); }
