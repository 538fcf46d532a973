// What the overlay gathers, headless: the scene's counts, the frame's split
// (and phase timing off again once it stops), the time control's slow motion
// and single steps, and the physics' shapes, joints and contacts as lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/puppets/PuppetHandler.h"
#include "tests/game/puppets/PuppetTestScene.h"
#include "tools/overlay/DebugShapes.h"
#include "tools/overlay/OverlayStats.h"
#include "tools/overlay/TimeControl.h"

namespace wf::test {
namespace {

// Adds a frame driven by the time control to the puppet scene. Tests about pausing and speed run
// Frame, so that the control decides how much time passes; the others call the scene's Step
// directly.
class OverlayDataTest : public PuppetScene {
protected:
    // One frame as the window runs it: the time control decides the engine's time.
    void Frame(TimeControl& time, float realDelta = Dt) { engine.Tick(time.GameDelta(realDelta, engine.GetTime())); }
};

TEST_F(OverlayDataTest, CountsActivePuppetsBodiesAndDrawCalls) {
    Ground();
    BuiltPuppet a = MakePuppet("A", Vec3(0.0f));
    MakePuppet("B", Vec3(2.0f, 0.0f, 0.0f));
    GameObject& eye = GameObject::Create("Eye");
    eye.SetTag("MainCamera");
    eye.AddComponent<Camera>();
    eye.GetTransform().SetPosition(Vec3(0, 1, -6));
    Step(2);

    SceneCounts n = OverlayStats::Count(engine);
    EXPECT_EQ(n.puppets, 2u);
    // Both puppets come from the same builder, so A's muscle count stands for B's too. The ground
    // must add no body, or the sum would be off by one.
    EXPECT_EQ(n.bodies, 2 * a.ragdoll->GetMuscles().size());
    EXPECT_GT(n.colliders, n.bodies); // the ground too
    EXPECT_EQ(n.objects, engine.ObjectCount());
    EXPECT_GT(n.drawCalls, 0); // the puppets' meshes

    // Switching off A's handler object has to take its bodies out of the count as well. A is only
    // inactive, not destroyed, so its muscle list can still be read below as the measure of what B
    // has left.
    a.handler->GetGameObject().SetActive(false);
    Step();
    n = OverlayStats::Count(engine);
    EXPECT_EQ(n.puppets, 1u);
    EXPECT_EQ(n.bodies, a.ragdoll->GetMuscles().size());
}

TEST_F(OverlayDataTest, SplitsFramesWhileSamplingAndStopsTheEnginesTimingAfter) {
    Ground();
    MakePuppet("A", Vec3(0.0f));
    OverlayStats stats;
    stats.Start(engine);
    EXPECT_TRUE(engine.IsPhaseTiming());
    for (int i = 0; i < 3; ++i) {
        Step();
        // One sample per step keeps each history entry to a single frame. The 0.02 s passed in is
        // the frame's real length and gives the rate checked below: 1 / 0.02 = 50.
        stats.Sample(engine, 0.02f);
    }
    EXPECT_EQ(stats.GetHistoryCount(), 3u);
    // Every frame held one physics step of a puppet, which takes some time.
    for (size_t i = 0; i < stats.GetHistoryCount(); ++i) EXPECT_GT(stats.GetHistory(i).physics, 0.0f);
    // The total must be the sum of exactly these five parts; a phase added to the split has to be
    // added here too.
    EXPECT_FLOAT_EQ(stats.GetLast().Total(), stats.GetLast().physics + stats.GetLast().game +
                                                 stats.GetLast().animation + stats.GetLast().render +
                                                 stats.GetLast().other);
    EXPECT_NEAR(stats.GetFps(), 50.0f, 0.01f);
    // Each sample took only its own frame: the engine's sums start over.
    EXPECT_EQ(engine.GetPhaseTimes().frames, 0u);

    stats.Stop(engine);
    EXPECT_FALSE(engine.IsPhaseTiming());
    // Stopping also empties the history, so a later start does not mix old frames with new ones.
    EXPECT_EQ(stats.GetHistoryCount(), 0u);
}

TEST_F(OverlayDataTest, HistoryKeepsTheLastFramesOldestFirst) {
    OverlayStats stats;
    stats.Start(engine);
    // Five samples more than fit, so the history has to drop entries instead of growing.
    for (size_t i = 0; i < OverlayStats::HistoryLength + 5; ++i) {
        Step();
        // Even frames report 0.01 s and odd ones 0.02 s. Over an even number of entries the mean
        // is 0.015 s wherever the window begins, about 66.7 frames per second.
        stats.Sample(engine, 0.01f * static_cast<float>(1 + i % 2));
    }
    EXPECT_EQ(stats.GetHistoryCount(), OverlayStats::HistoryLength);
    // Half the frames took 10 ms and half 20 ms.
    EXPECT_NEAR(stats.GetFps(), 1.0f / 0.015f, 0.01f);
}

TEST_F(OverlayDataTest, PauseHoldsThePhysicsAndEachStepRunsExactlyOne) {
    Ground();
    GameObject& box = StaticBox(Vec3(0, 3, 0), Vec3(1.0f), "Falling");
    box.AddComponent<Rigidbody>();
    TimeControl time;
    // One running frame comes first, so that the step count and the box's position are taken from
    // a world already in motion.
    Frame(time);
    PhysicsWorld& world = World();
    const uint64_t before = world.GetStepCount();
    const Vec3 at = box.GetTransform().GetPosition();

    time.SetPaused(true);
    for (int i = 0; i < 5; ++i) Frame(time);
    EXPECT_EQ(world.GetStepCount(), before);
    EXPECT_EQ(box.GetTransform().GetPosition(), at);

    // A requested step must be one physics step at every game scale. At 0.3 a plain Dt would bring
    // only 0.3 of a step of game time, so the control has to hand out more to make up for the
    // scale.
    for (float gameScale : {1.0f, 0.5f, 0.3f}) {
        SCOPED_TRACE(gameScale);
        engine.GetTime().timeScale = gameScale;
        const uint64_t start = world.GetStepCount();
        for (int i = 0; i < 4; ++i) {
            time.Step();
            Frame(time);
            Frame(time); // paused again after the step
        }
        // Eight frames ran, but only the four that directly follow a Step() may count. A request
        // that outlived its frame would give more than four, and a step cut short by the scale
        // fewer.
        EXPECT_EQ(world.GetStepCount(), start + 4);
    }
    // Twelve single steps in all, four at each scale, really moved the falling box; a rising
    // counter alone would not show that.
    EXPECT_LT(box.GetTransform().GetPosition().y, at.y);

    // The game's own clock stopped: a step cannot run, and nothing breaks.
    engine.GetTime().timeScale = 0.0f;
    const uint64_t stopped = world.GetStepCount();
    time.Step();
    Frame(time);
    EXPECT_EQ(world.GetStepCount(), stopped);
}

TEST_F(OverlayDataTest, SlowMotionStretchesRealTime) {
    struct Case {
        float speed;
        // The inverse of the speed: at 0.25 each frame brings a quarter of a step, so the twelve
        // frames of that case make three steps.
        int framesPerStep;
    };
    for (const Case c : {Case{1.0f, 1}, Case{0.25f, 4}, Case{0.1f, 10}}) {
        SCOPED_TRACE(c.speed);
        TimeControl time;
        time.SetSpeed(c.speed);
        EXPECT_FLOAT_EQ(time.GetSpeed(), c.speed);
        const uint64_t start = World().GetStepCount();
        for (int i = 0; i < 3 * c.framesPerStep; ++i) Frame(time);
        // The count is exact, so adding up thirty small deltas at speed 0.1 may neither lose nor
        // gain a step. Ending on a whole step also keeps a remainder from reaching the next case.
        EXPECT_EQ(World().GetStepCount(), start + 3);
    }
    TimeControl time;
    // Zero and negative speeds are refused and leave the speed as it was, here the initial 1.
    // Holding the game still is the job of SetPaused.
    time.SetSpeed(0.0f);
    time.SetSpeed(-1.0f);
    EXPECT_FLOAT_EQ(time.GetSpeed(), 1.0f);
}

// Finds a line whichever end it was drawn from, since the order of the ends carries no meaning.
// Both ends must match in the same direction, each closer than the tolerance.
bool HasLine(const DebugShapes& shapes, const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    return std::any_of(shapes.Lines().begin(), shapes.Lines().end(), [&](const DebugLine& l) {
        return (glm::length(l.a - a) < tolerance && glm::length(l.b - b) < tolerance) ||
               (glm::length(l.a - b) < tolerance && glm::length(l.b - a) < tolerance);
    });
}

TEST_F(OverlayDataTest, DrawsBoxesAsTheirTwelveEdgesInTheLayersColour) {
    GameObject& box = StaticBox(Vec3(1, 2, 3), Vec3(2, 4, 6), "Crate");
    box.SetLayer(5);
    Step();
    DebugShapes shapes;
    shapes.Gather(World(), {});
    ASSERT_EQ(shapes.Lines().size(), 12u);
    EXPECT_EQ(shapes.ColliderCount(), 1u);
    for (const DebugLine& l : shapes.Lines()) {
        EXPECT_EQ(l.color, DebugShapes::LayerColor(5));
        // Every corner is a corner of the box.
        for (const Vec3& p : {l.a, l.b}) {
            // The distance from the centre on each axis must be half the size: (2, 4, 6) / 2 = (1,
            // 2, 3). Taking the absolute value lets one check serve all eight corners.
            const Vec3 off = glm::abs(p - Vec3(1, 2, 3));
            EXPECT_NEAR(off.x, 1, 1e-4);
            EXPECT_NEAR(off.y, 2, 1e-4);
            EXPECT_NEAR(off.z, 3, 1e-4);
        }
    }
    // Lines between corners could still be diagonals, so two true edges are looked for: one along
    // x from the lowest corner, centre minus half size = (0, 0, 0), and one along z.
    EXPECT_TRUE(HasLine(shapes, Vec3(0, 0, 0), Vec3(2, 0, 0)));
    EXPECT_TRUE(HasLine(shapes, Vec3(2, 4, 0), Vec3(2, 4, 6)));
    EXPECT_NE(DebugShapes::LayerColor(5), DebugShapes::LayerColor(6));
}

TEST_F(OverlayDataTest, TriggersFaintJointsAndContactsEachWithTheirOwnSwitch) {
    Ground();
    GameObject& zone = GameObject::Create("Zone");
    auto& sphere = zone.AddComponent<SphereCollider>();
    sphere.isTrigger = true;
    sphere.radius = 2.0f;
    zone.GetTransform().SetPosition(Vec3(10, 2, 0));
    GameObject& ball = GameObject::Create("Ball");
    ball.AddComponent<SphereCollider>().radius = 0.5f;
    Rigidbody& body = ball.AddComponent<Rigidbody>();
    // With radius 0.5 and its centre at height 0.5 the ball starts out touching the ground, so
    // contacts do not have to wait for a fall.
    ball.GetTransform().SetPosition(Vec3(0, 0.5f, 0));
    GameObject& anchor = GameObject::Create("Anchor");
    anchor.GetTransform().SetPosition(Vec3(0, 4, 0));
    // Kinematic, so the anchor stays at (0, 4, 0), where the joint's line is expected to begin.
    anchor.AddComponent<Rigidbody>().isKinematic = true;
    auto& spring = anchor.AddComponent<SpringJoint>();
    spring.connectedBody.Reset(&body);
    // Turned off so that the connected anchor set next is kept: the ball's own origin, which is
    // where the line must end.
    spring.autoConfigureConnectedAnchor = false;
    spring.connectedAnchor = Vec3(0.0f);
    // No pull at all: the joint exists and is drawn, but cannot lift the ball off the ground and
    // end the contacts.
    spring.spring = 0.0f;
    Step(10);

    DebugShapes shapes;
    shapes.Gather(World(), {});
    EXPECT_EQ(shapes.TriggerCount(), 1u);
    EXPECT_EQ(shapes.JointCount(), 1u);
    EXPECT_GT(shapes.ContactCount(), 0u);
    auto count = [&](auto&& pick) {
        return std::count_if(shapes.Lines().begin(), shapes.Lines().end(), pick);
    };
    // Trigger lines are told apart by their alpha alone. A sphere is drawn as three circles of
    // CircleSegments lines each, and the zone is the only trigger.
    EXPECT_EQ(count([](const DebugLine& l) { return l.color.a == DebugShapes::TriggerAlpha; }),
              3 * DebugShapes::CircleSegments);
    // The spring from its anchor to the ball.
    const Vec3 ballAt = ball.GetTransform().GetPosition();
    EXPECT_TRUE(HasLine(shapes, Vec3(0, 4, 0), ballAt, 1e-3f));
    EXPECT_GT(count([](const DebugLine& l) { return l.color == DebugShapes::SpringColor; }), 0);
    // The ball rests on the ground: its contacts are at the ground's top.
    for (const DebugLine& l : shapes.Lines()) {
        if (l.color == DebugShapes::ContactColor) {
            // Only the lower end of a contact's line has to lie near the ground; the other may
            // stand away from it.
            EXPECT_LT(std::min(std::fabs(l.a.y), std::fabs(l.b.y)), 0.06f);
        }
    }

    // The web's spring in its own colour.
    shapes.Gather(World(), {}, &spring);
    EXPECT_GT(count([](const DebugLine& l) { return l.color == DebugShapes::WebColor; }), 0);
    // The scene has just this one joint, so naming it as the web's must leave no line in the
    // ordinary spring colour. Drawing it in both colours would fail here.
    EXPECT_EQ(count([](const DebugLine& l) { return l.color == DebugShapes::SpringColor; }), 0);

    DebugShapes::Options none;
    none.colliders = none.triggers = none.joints = none.contacts = false;
    shapes.Gather(World(), none);
    // Also shows that Gather starts afresh, since the lines of the earlier calls are gone.
    EXPECT_TRUE(shapes.Lines().empty());
    DebugShapes::Options onlyTriggers = none;
    onlyTriggers.triggers = true;
    shapes.Gather(World(), onlyTriggers);
    EXPECT_EQ(shapes.Lines().size(), static_cast<size_t>(3 * DebugShapes::CircleSegments));
}

} // namespace
} // namespace wf::test
