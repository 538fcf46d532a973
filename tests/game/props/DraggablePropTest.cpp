/*
 * Checks what a draggable prop does when it is grabbed, let go and thrown into something
 * breakable. Props are instantiated from real prefabs into the puppet test scene, stepped once,
 * then driven through Attach, Release and their rigidbody. Results are read from the body, the
 * object's layer, the breakable it meets, and the scene's sent list, which records actions and
 * events in the order they happened.
 */
#include <gtest/gtest.h>

#include "engine/assets/Instantiate.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/IBreakable.h"
#include "game/damage/SimpleBreakingSystem.h"
#include "game/props/DraggableProp.h"
#include "tests/game/puppets/PuppetTestScene.h"

namespace wf::test {
namespace {

// Counts calls instead of keeping a flag, so a second break on one touch would show.
class CountingBreakable : public Component, public IBreakable {
public:
    void Break() override { ++breaks; }
    int breaks = 0;
};

class DraggablePropTest : public PuppetScene {
protected:
    void TearDown() override {
        Time::SetTimeScale(1.0f);
        PuppetScene::TearDown();
    }

    // Uses EXPECT because ASSERT can't be used in a function that returns a value. The prop is
    // placed before the caller's first Step.
    DraggableProp& Prop(const char* prefab, const Vec3& at) {
        auto made = Instantiate(prefab);
        EXPECT_TRUE(made) << prefab;
        made.Value()->GetTransform().SetPosition(at);
        auto* prop = made.Value()->GetComponent<DraggableProp>();
        EXPECT_NE(prop, nullptr) << prefab;
        return *prop;
    }
};

TEST_F(DraggablePropTest, EveryGrabFreesTheBodyRunsItsActionsAndTurnsHeads) {
    Ground();
    DraggableProp& prop = Prop("Props/Crate", {0.0f, 0.0f, 0.0f});
    prop.GetGameObject().AddComponent<NotingAction>();
    NoteTaker::Bind(prop.actionOnHold, "hold");
    NoteTaker::Bind(prop.actionOnRelease, "release");
    Step();
    Rigidbody* body = prop.MyRigidBody();
    ASSERT_NE(body, nullptr);
    // Starts the first grab from a fixed body, so Attach has to free it; the second grab starts
    // from a body that is already free.
    body->isKinematic = true;

    for (int grab = 0; grab < 2; ++grab) {
        // Emptied for each grab, so indexes 0 to 4 below always refer to this grab: three entries
        // from Attach, then two from Release.
        sent.clear();
        EXPECT_EQ(prop.Attach(), body) << "a prop never refuses a grab";
        EXPECT_FALSE(body->isKinematic);
        body->angularDrag = 7.0f; // what the web or a designer left on it
        body->drag = 10.0f;
        prop.Release();
        EXPECT_FALSE(body->isKinematic) << "it stays a free body";
        EXPECT_FLOAT_EQ(body->angularDrag, 0.05f);
        EXPECT_FLOAT_EQ(body->drag, 0.0f);
        ASSERT_EQ(sent.size(), 5u) << "grab " << grab;
        EXPECT_EQ(sent[0], "Note(hold)");
        EXPECT_EQ(sent[1], "PerformAction()");
        // rfind with position 0 tests for a prefix; the rest of the event's text is left open.
        EXPECT_EQ(sent[2].rfind("GrabATargetEvent(true", 0), 0u) << sent[2];
        EXPECT_EQ(sent[3], "Note(release)");
        EXPECT_EQ(sent[4].rfind("GrabATargetEvent(false", 0), 0u) << sent[4];
    }
}

TEST_F(DraggablePropTest, TheLayerChangesAfterRealTimeEvenInSlowMotionAndAfterARelease) {
    // The project has no "Ragdoll" layer of its own yet; the test names a free one.
    const int ragdoll = 20;
    // Guards the choice of number: renaming a layer the project already uses would change what the
    // test means.
    ASSERT_TRUE(Layers::LayerToName(ragdoll).empty());
    Layers::SetName(ragdoll, DraggableProp::ChangedLayerName);
    DraggableProp& prop = Prop("Props/Ball", {0.0f, 3.0f, 0.0f});
    prop.toChangeLayer = true;
    prop.layerChangingDelayForCollision = 0.5f;
    Step();
    const int before = prop.GetGameObject().GetLayer();
    Time::SetTimeScale(0.25f);
    prop.Attach();
    // Released at once, so the pending layer change must outlive the hold that began it.
    prop.Release();
    Run(0.4f);
    EXPECT_EQ(prop.GetGameObject().GetLayer(), before) << "not yet: 0.4 s of real time";
    // Now 0.6 s have been ticked, past the 0.5 s delay. In scaled time that is only 0.15 s, and a
    // scaled timer would need 2 s.
    Run(0.2f);
    EXPECT_EQ(prop.GetGameObject().GetLayer(), ragdoll) << "0.5 s of real time, slow motion or not";
}

TEST_F(DraggablePropTest, AMissingRagdollLayerLeavesThePropWhereItIs) {
    // An unknown name gives a negative number, which must not end up as the prop's layer.
    ASSERT_LT(Layers::NameToLayer(DraggableProp::ChangedLayerName), 0);
    DraggableProp& prop = Prop("Props/Ball", {0.0f, 3.0f, 0.0f});
    prop.toChangeLayer = true;
    Step();
    const int before = prop.GetGameObject().GetLayer();
    prop.Attach();
    Run(0.1f);
    EXPECT_EQ(prop.GetGameObject().GetLayer(), before);
}

TEST_F(DraggablePropTest, ABreakableBreaksOnlyAboveTheBreakingSpeed) {
    Weightless();
    DraggableProp& prop = Prop("Props/Ball", {0.0f, 5.0f, 0.0f});
    prop.damagePowerForBreaking = 4.0f;
    // Ten metres away, so no real contact adds to the count; the test calls the trigger handler
    // itself.
    GameObject& target = StaticBox({0.0f, 5.0f, 10.0f}, Vec3(1.0f), "Target");
    target.GetComponent<BoxCollider>()->isTrigger = true;
    auto& breakable = target.AddComponent<CountingBreakable>();
    Step();
    struct Case {
        float speed;
        int breaks;
    };
    // The limit of 4 m/s is exclusive: exactly 4.0 leaves the target whole and 4.05 breaks it,
    // once.
    for (const Case c : {Case{3.0f, 0}, Case{4.0f, 0}, Case{4.05f, 1}, Case{9.0f, 1}}) {
        breakable.breaks = 0;
        prop.MyRigidBody()->SetVelocity({0.0f, 0.0f, c.speed});
        prop.OnTriggerEnter(*target.GetComponent<BoxCollider>());
        EXPECT_EQ(breakable.breaks, c.breaks) << c.speed << " m/s";
    }
}

TEST_F(DraggablePropTest, AThrownBallBreaksTheGlassItFliesInto) {
    Ground();
    auto glass = Instantiate("Breakables/Glass");
    ASSERT_TRUE(glass);
    glass.Value()->GetTransform().SetPosition({0.0f, 0.0f, 3.0f});
    auto* breaking = glass.Value()->GetComponent<SimpleBreakingSystem>();
    ASSERT_NE(breaking, nullptr);
    DraggableProp& prop = Prop("Props/Ball", {0.0f, 1.0f, 0.0f});
    Step();
    prop.Attach();
    prop.Release();
    // Set after Release, which resets the drag. At 9 m/s the ball covers the 3 m to the glass in
    // about a third of a second, well within the run.
    prop.MyRigidBody()->SetVelocity({0.0f, 1.0f, 9.0f});
    Run(1.0f);
    EXPECT_TRUE(breaking->IsBroken());
}

} // namespace
} // namespace wf::test
