// Movers and animators: bounces, swings, clamps, colour cycles, growth,
// paths that fill, lightning and slow motion.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/rig/SplineMesh.h"
#include "engine/tween/Tweens.h"
#include "game/puppets/CharacterExpression.h"
#include "game/puppets/PuppetHandler.h"
#include "game/scripting/BallBounce.h"
#include "game/scripting/ChangeMaterial.h"
#include "game/scripting/FillWithProjector.h"
#include "game/scripting/FloatingBubble.h"
#include "game/scripting/ItemSpawner.h"
#include "game/scripting/LightningProfile.h"
#include "game/scripting/OrbitOnAxis.h"
#include "game/scripting/SlowmoToggler.h"
#include "game/scripting/TargetMover.h"
#include "game/scripting/TweenAnimation.h"
#include "tests/game/scripting/ScriptingTestScene.h"

namespace wf::test {
namespace {

using Lines = std::vector<std::string>;

// Adds nothing to ScriptingScene. It gives these tests their own suite name while they share
// Level, At, Get and the teardown that puts the time scale back to 1.
class MoversTest : public ScriptingScene {};

// The ball starts at y 1 and not at 0, so the expected 3 and 1 also show that the bounce is
// measured from where the ball was placed.
TEST_F(MoversTest, ABallBouncesUpAndDownUntilDisabledAndThenStaysPut) {
    GameObject& level = Level(R"({"name": "Set", "children": [
        {"name": "Ball", "transform": {"position": [0, 1, 0]}, "components": [{"type": "BallBounce"}]}]})");
    Transform& ball = At(level, "Ball").GetTransform();
    Step();
    // Together with the step before it, this lands close to the top of the half-second rise. The
    // 0.02 tolerance absorbs the small offset, since out-quad is nearly flat there.
    Run(0.48f);
    EXPECT_NEAR(ball.GetPosition().y, 3.0f, 0.02f) << "up by 2 in half a second";
    Run(0.5f);
    EXPECT_NEAR(ball.GetPosition().y, 1.0f, 0.02f) << "and back down";
    // About 0.3 s into the second rise, out-quad has covered 1 - (1 - 0.6)^2 = 0.84 of the 2
    // units, so y is near 2.7. Disabling the ball well away from both ends makes any later
    // movement show.
    Run(0.3f);
    const float y = ball.GetPosition().y;
    EXPECT_GT(y, 1.5f) << "out-quad: most of the rise early";
    Get<BallBounce>(level, "Ball").SetEnabled(false);
    Run(1.0f);
    // Exact equality is meant here: a disabled bounce must not write the position at all, not even
    // by a rounding error.
    EXPECT_EQ(ball.GetPosition().y, y);
    Get<BallBounce>(level, "Ball").SetEnabled(true);
    Run(0.5f);
    EXPECT_EQ(ball.GetPosition().y, y) << "not restarted by re-enabling";
}

// One level holds three independent components. The clamp is checked after the first step, the
// swing over many steps, and the orbit last, because stopping it ends its motion.
TEST_F(MoversTest, SwingsOrbitsAndClampsHoldTheirShapes) {
    GameObject& level = Level(R"({"name": "Set", "children": [
        {"name": "Hammer", "components": [{"type": "SwingMotion", "fields": {"angle": 40, "duration": 0.5}}]},
        {"name": "Wheel", "components": [{"type": "OrbitOnAxis", "fields": {
            "_duration": 1, "_rotationVector": [0, 360, 0], "_rotateMode": "FastBeyond360"}}]},
        {"name": "Box", "transform": {"position": [2, -1, 0.5]}},
        {"name": "Fence", "components": [{"type": "PositionClamp", "fields": {
            "targetTransform": "Box", "minPosition": [0, 0, 0], "maxPosition": [1, 1, 1]}}]}]})");
    Step();
    // Each axis is clamped on its own: x goes from 2 down to 1, y from -1 up to 0, and z stays at
    // 0.5 because it is already in range.
    EXPECT_EQ(At(level, "Box").GetTransform().GetLocalPosition(), Vec3(1, 0, 0.5f)) << "clamped in the same frame";

    Transform& hammer = At(level, "Hammer").GetTransform();
    // Both start far outside any angle, so the first sample replaces them.
    float lo = 1e9f, hi = -1e9f;
    // The extremes are collected over 100 steps instead of being read at a chosen moment, so the
    // check does not depend on which way the swing sets off.
    for (int i = 0; i < 100; ++i) {
        Step();
        float z = hammer.GetEulerAngles().z;
        // An angle of -40 can be read back as 320. Moving the upper half of the circle below zero
        // lets min and max see one continuous swing.
        if (z > 180) z -= 360;
        lo = std::min(lo, z);
        hi = std::max(hi, z);
    }
    EXPECT_NEAR(lo, -40.0f, 0.5f);
    EXPECT_NEAR(hi, 40.0f, 0.5f);

    Transform& wheel = At(level, "Wheel").GetTransform();
    auto& orbit = Get<OrbitOnAxis>(level, "Wheel");
    EXPECT_TRUE(orbit.IsRotating());
    orbit.StopRotation();
    // The rotation is taken after the stop and compared exactly. At 360 degrees in 1 s, a wheel
    // still turning would be about half a turn further on after the next 0.5 s.
    const Quat stopped = wheel.GetRotation();
    Run(0.5f);
    EXPECT_FALSE(orbit.IsRotating());
    EXPECT_EQ(wheel.GetRotation(), stopped);
}

// The lamp has three colours to cycle through. The second object leaves the list out, which must
// be harmless when the change is asked for.
TEST_F(MoversTest, ColoursCycleInOrderAndAnEmptyListDoesNothing) {
    GameObject& level = Level(R"({"name": "Set", "children": [
        {"name": "Lamp", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"},
            {"type": "ChangeMaterial", "fields": {"mesh": "Lamp", "colorsToChange": ["#FF0000", "#00FF00", "#0000FF"]}}]},
        {"name": "Dud", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"},
            {"type": "ChangeMaterial", "fields": {"mesh": "Dud"}}]}]})");
    Step();
    auto& lamp = Get<ChangeMaterial>(level, "Lamp");
    auto& renderer = Get<MeshRenderer>(level, "Lamp");
    std::vector<Color> seen;
    // Four calls on three colours: the first call shows the first colour in the list, and the
    // fourth wraps round to it again.
    for (int i = 0; i < 4; ++i) {
        lamp.UpdateMaterialColor();
        seen.push_back(renderer.GetMaterial(0).GetColor());
    }
    EXPECT_EQ(seen, (std::vector<Color>{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}}));

    auto& dud = Get<MeshRenderer>(level, "Dud");
    // The shared material may be null, so white takes its place both before and after. The
    // comparison then also holds for a renderer without a material.
    const Color before = dud.GetSharedMaterial() ? dud.GetSharedMaterial()->GetColor() : Color::White();
    Get<ChangeMaterial>(level, "Dud").UpdateMaterialColor();
    EXPECT_EQ(dud.GetSharedMaterial() ? dud.GetSharedMaterial()->GetColor() : Color::White(), before);
}

// The second round relies on the off and on switch at the end of the first, with no step between
// the two calls.
TEST_F(MoversTest, ScaleAnimationReplaysEachTimeItsObjectIsEnabled) {
    GameObject& level = Level(R"({"name": "Set", "children": [
        {"name": "Pop", "components": [{"type": "ScaleAnimation", "fields": {
            "startAnimationDelay": 0.2, "startScale": 0.2, "targetScale": 1.5, "duration": 0.5, "animationCurve": "Linear"}}]}]})");
    Transform& pop = At(level, "Pop").GetTransform();
    for (int round = 0; round < 2; ++round) {
        // Checked before any step of the round, so the zero scale has to be in place as soon as
        // the object is loaded or enabled again. Otherwise it would be seen at its old size.
        EXPECT_EQ(pop.GetLocalScale(), Vec3(0.0f)) << round;
        Run(0.1f);
        EXPECT_EQ(pop.GetLocalScale(), Vec3(0.0f)) << "waits out its delay";
        // The time is now 0.26 s, 0.06 s past the delay. Linear growth from 0.2 to 1.5 over 0.5 s
        // gives 0.2 + 1.3 * 0.12, about 0.36, which lies between the two bounds.
        Run(0.16f);
        EXPECT_GT(pop.GetLocalScale().x, 0.19f);
        EXPECT_LT(pop.GetLocalScale().x, 0.5f);
        // Delay and growth end at 0.2 + 0.5 = 0.7 s, and this brings the round to 0.86 s.
        Run(0.6f);
        EXPECT_NEAR(pop.GetLocalScale().x, 1.5f, 1e-4f);
        At(level, "Pop").SetActive(false);
        At(level, "Pop").SetActive(true);
    }
}

// One object carries the path, its mesh, the projector and the filler, so the filler's two
// references both name the object itself.
TEST_F(MoversTest, APathFillsBehindItsTravellerAndStaysWholeOnceNearlyThere) {
    GameObject& level = Level(R"({"name": "Set", "children": [
        {"name": "Rider"},
        {"name": "Track", "components": [
            {"type": "SplinePath", "fields": {"points": [[0, 0, 0], [5, 0, 0], [10, 0, 0]]}},
            {"type": "SplineMesh", "fields": {"width": 0.5}},
            {"type": "MeshRenderer"},
            {"type": "SplineProjector", "fields": {"target": "Rider"}},
            {"type": "FillWithProjector", "fields": {"pathToFill": "Track", "projector": "Track"}}]}]})");
    Transform& rider = At(level, "Rider").GetTransform();
    auto& mesh = Get<SplineMesh>(level, "Track");
    auto& fill = Get<FillWithProjector>(level, "Track");
    // The path runs straight along x from 0 to 10, so the largest x in the mesh tells how much of
    // it is drawn. This checks the geometry itself and not just the clip value.
    auto shownTo = [&] { return mesh.GetMesh()->GetBounds().max.x; };

    // The rider floats one unit above the path. Its nearest point is still x 5 of 10, which makes
    // the clip 0.5.
    rider.SetPosition(Vec3(5, 1, 0));
    Step();
    EXPECT_NEAR(mesh.GetClipTo(), 0.5f, 1e-3f);
    EXPECT_NEAR(shownTo(), 5.0f, 0.01f);
    EXPECT_FALSE(fill.HasCompletedThePath());

    // This is only 0.96 of the way, yet the clip must be exactly 1: close to the end the fill
    // jumps to the whole path and counts as completed.
    rider.SetPosition(Vec3(9.6f, 0, 0));
    Step();
    EXPECT_EQ(mesh.GetClipTo(), 1.0f);
    EXPECT_NEAR(shownTo(), 10.0f, 0.01f);
    EXPECT_TRUE(fill.HasCompletedThePath());

    // A fill that still followed the rider would drop to 2 / 10 = 0.2 here.
    rider.SetPosition(Vec3(2, 0, 0));
    Step(3);
    EXPECT_EQ(mesh.GetClipTo(), 1.0f) << "no longer follows the projector";
    EXPECT_NEAR(shownTo(), 10.0f, 0.01f);
}

// The order is checked by sampling: first the heading while the cart has hardly moved, then the
// arrival together with its note, then a return trip that adds no note.
TEST_F(MoversTest, ATargetMoverFacesThenTravelsThenAnnouncesAndGoesBackQuietly) {
    GameObject& level = Level(R"({"name": "Set", "children": [
        {"name": "Notes", "components": [{"type": "NoteTaker"}]},
        {"name": "Cart"}, {"name": "Goal", "transform": {"position": [4, 0, 0]}},
        {"name": "Home", "transform": {"position": [0, 0, -2]}},
        {"name": "Driver", "components": [{"type": "TargetMover", "fields": {
            "moveTarget": "Cart", "targetToMoveTo": "Goal", "moveDelay": 0.4, "turnDelay": 0.2, "lastDestination": "Home",
            "actionAfterReaching": [{"target": "Notes", "component": "NoteTaker", "method": "Note", "arg": "there"}]}}]}]})");
    Step();
    Transform& cart = At(level, "Cart").GetTransform();
    auto& driver = Get<TargetMover>(level, "Driver");
    driver.MoveToTarget();
    Run(0.4f);
    // Both vectors have unit length, so a dot product of 1 means the cart looks along +x, towards
    // the goal at (4, 0, 0).
    EXPECT_NEAR(glm::dot(cart.GetForward(), Vec3(1, 0, 0)), 1.0f, 1e-3f) << "faces the goal before moving";
    EXPECT_LT(cart.GetPosition().x, 0.5f);
    Run(0.5f);
    EXPECT_NEAR(glm::length(cart.GetPosition() - Vec3(4, 0, 0)), 0.0f, 1e-3f);
    EXPECT_EQ(sent, (Lines{"Note(there)"}));

    driver.GoToLastPoint();
    Run(2.5f);
    EXPECT_NEAR(glm::length(cart.GetPosition() - Vec3(0, 0, -2)), 0.0f, 1e-3f);
    // The whole record is compared again, so a second announcement on the way to Home would fail
    // here.
    EXPECT_EQ(sent, (Lines{"Note(there)"}));
}

// The template is inactive and turned by 45 degrees, and the chute is tilted by 30. A copy that
// took over the inactive state or either rotation would be caught below.
TEST_F(MoversTest, SpawnedItemsAreUprightUnparentedCopiesAtTheSpawnPoint) {
    GameObject& level = Level(R"({"name": "Set", "children": [
        {"name": "Template", "active": false, "transform": {"rotation": [0, 45, 0]}, "children": [{"name": "Lid"}]},
        {"name": "Chute", "transform": {"position": [1, 2, 3], "rotation": [30, 0, 0]}},
        {"name": "Spawner", "components": [{"type": "ItemSpawner", "fields": {
            "spawningItem": "Template", "spawningTransform": "Chute"}}]}]})");
    Step();
    GameObject* a = Get<ItemSpawner>(level, "Spawner").SpawnTheItem();
    GameObject* b = Get<ItemSpawner>(level, "Spawner").SpawnTheItem();
    // The pointers are dereferenced below, so the test has to stop here if either spawn returned
    // null.
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    for (GameObject* copy : {a, b}) {
        EXPECT_EQ(copy->GetTransform().GetParent(), nullptr);
        EXPECT_NEAR(glm::length(copy->GetTransform().GetPosition() - Vec3(1, 2, 3)), 0.0f, 1e-5f);
        // A quaternion and its negative describe the same rotation, so the absolute dot product
        // with the identity is compared with 1.
        EXPECT_NEAR(glm::abs(glm::dot(copy->GetTransform().GetRotation(), Quat(1, 0, 0, 0))), 1.0f, 1e-5f);
        EXPECT_TRUE(copy->IsActiveInHierarchy());
        EXPECT_NE(copy->GetTransform().Find("Lid"), nullptr);
    }
}

TEST_F(MoversTest, BubblesDriftAroundWhereTheyStartedAndNeverInDepth) {
    GameObject& level = Level(R"({"name": "Set", "children": [
        {"name": "Bubble", "transform": {"position": [1, 2, 3]}, "components": [{"type": "FloatingBubble", "fields": {
            "moveRange": 0.5, "moveDuration": 0.3, "randomDelay": 0.2}}]}]})");
    Transform& bubble = At(level, "Bubble").GetTransform();
    float farthest = 0;
    bool moved = false;
    // Drifts last 0.3 s with a random delay, so many steps are sampled to take in a number of
    // them, whatever the delays turn out to be.
    for (int i = 0; i < 300; ++i) {
        Step();
        const Vec3 p = bubble.GetLocalPosition();
        EXPECT_EQ(p.z, 3.0f);
        // Keeps the largest offset seen on either axis, measured from the starting point (1, 2)
        // and not from the previous step.
        farthest = std::max({farthest, std::abs(p.x - 1), std::abs(p.y - 2)});
        moved = moved || p != Vec3(1, 2, 3);
    }
    // Without this, a bubble that never moved would pass the range check.
    EXPECT_TRUE(moved);
    // If drifts aimed around the current position their offsets could add up: 0.4 followed by
    // another 0.4 would be 0.8, past the range of 0.5.
    EXPECT_LE(farthest, 0.5f + 1e-4f) << "every drift aims around the start, never around where it is";
}

TEST_F(MoversTest, LightningBreaksItsPuppetOnlyWhenTheShakeEnds) {
    Ground();
    BuiltPuppet p = MakePuppet("Struck", Vec3(0.0f));
    Run(0.3f);
    // The component is set up in code because the mesh, animator, handler and face it needs belong
    // to a puppet that was itself built at run time.
    GameObject& bolt = GameObject::Create("Bolt");
    auto& lightning = bolt.AddComponent<LightningProfile>();
    lightning.meshToStrike = p.mesh;
    lightning.anim = p.animator;
    lightning.puppetToStrike = p.handler;
    lightning.expressions = p.face;
    lightning.vibratingTransform = &p.handler->GetTransform();
    lightning.colorToTurnInto = Color{0.2f, 0.6f, 1, 1};
    lightning.duration = 0.6f;
    // Building the puppet and letting it settle may have left entries, so the counts below start
    // from an empty record.
    sent.clear();

    lightning.ShockThePuppet();
    // No step has run since the shock, so the animator, the materials and the event must all be
    // dealt with inside the call.
    EXPECT_FALSE(p.animator->IsEnabled());
    EXPECT_EQ(p.mesh->GetMaterialCount(), 2);
    EXPECT_EQ(Count("GrabATargetEvent(true, Struck)"), 1) << ::testing::PrintToString(sent);
    // The shake lasts 0.6 s. The puppet is still alive at 0.5 s and killed by 0.7 s.
    Run(0.5f);
    EXPECT_FALSE(p.handler->IsKilled());
    Run(0.2f);
    EXPECT_TRUE(p.handler->IsKilled());
    EXPECT_EQ(Count("BrokeARagDoll(Struck)"), 1);
}

TEST_F(MoversTest, SlowMotionOutlivesItsLevelWhileRealTimeTimersKeepRealTime) {
    GameObject& first = Level(R"({"name": "First", "children": [{"name": "Zone", "components": [{"type": "SlowmoToggler"}]}]})");
    Step();
    DesignerEvent slow;
    // Goes through a call by method name with a bool argument, the way level data reaches the
    // toggler, and not through a direct C++ call.
    ASSERT_TRUE(slow.AddCall(Get<SlowmoToggler>(first, "Zone"), "Slowmo", true));
    slow.Invoke();
    EXPECT_EQ(Time::TimeScale(), 0.25f);
    // The toggler that set the scale goes away with its level, and its removal must not put the
    // scale back to 1.
    Engine::Current().Destroy(first);
    Step();
    GameObject& second = Level(R"({"name": "Second", "children": [{"name": "Notes", "components": [{"type": "NoteTaker"}]}]})");
    Step();
    EXPECT_EQ(Time::TimeScale(), 0.25f) << "the next level is still in slow motion";

    // Pausing and resuming the app leaves the scale alone.
    Engine::Current().SetPaused(true);
    Engine::Current().SetPaused(false);
    EXPECT_EQ(Time::TimeScale(), 0.25f);

    // Game-time timers stretch; the real-time ones (level completion, ad
    // overlays) do not.
    int game = 0, real = 0;
    // At scale 0.25, one second of game time takes 1 / 0.25 = 4 real seconds. Run counts real
    // time, so this timer is due in the second run below and the unscaled one in the first.
    Tweens::DelayedCall(1.0f, [&game] { ++game; });
    Tweens::DelayedCall(1.0f, [&real] { ++real; }, /*unscaled*/ true);
    Run(1.02f);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(game, 0);
    // Now 4.02 real seconds have passed, which is 1.005 s of game time.
    Run(3.0f);
    EXPECT_EQ(game, 1);

    DesignerEvent normal;
    // The first toggler is gone with its level, so another one has to restore the scale. The scale
    // is shared by all togglers.
    GameObject& zone = GameObject::Create("Zone2");
    ASSERT_TRUE(normal.AddCall(zone.AddComponent<SlowmoToggler>(), "Slowmo", false));
    normal.Invoke();
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    (void)second;
}

TEST_F(MoversTest, ADesignerTweenReplaysFromItsFirstPoseWithoutCreeping) {
    GameObject& level = Level(R"({"name": "Set", "children": [
        {"name": "Barrel", "transform": {"position": [0, 1, 0]}, "components": [{"type": "TweenAnimation", "fields": {
            "kind": "LocalMove", "value": [0, 0, -0.5], "relative": true, "duration": 0.2, "ease": "Linear",
            "loops": 2, "loopType": "Yoyo", "delay": 0.1}}]}]})");
    Step();
    Transform& barrel = At(level, "Barrel").GetTransform();
    auto& jerk = Get<TweenAnimation>(level, "Barrel");
    jerk.Play();
    Run(0.08f);
    EXPECT_EQ(barrel.GetLocalPosition(), Vec3(0, 1, 0)) << "waits out its delay";
    // 0.2 s after Play is 0.1 s past the delay, half of the first 0.2 s leg: half of -0.5 is
    // -0.25.
    Run(0.12f);
    EXPECT_NEAR(barrel.GetLocalPosition().z, -0.25f, 0.03f);
    // The barrel now stands near z -0.25. If the relative move were measured from there, the yoyo
    // would end there too, and each replay would shift the barrel further.
    jerk.Play(); // again, mid-way
    // A full play takes 0.1 + 2 * 0.2 = 0.5 s, so the replay has finished.
    Run(0.6f);
    EXPECT_FALSE(jerk.IsPlaying());
    EXPECT_NEAR(glm::length(barrel.GetLocalPosition() - Vec3(0, 1, 0)), 0.0f, 1e-4f);
    // Counts plays that were started: the first one was cut short and is still included.
    EXPECT_EQ(jerk.PlayCount(), 2);
}

} // namespace
} // namespace wf::test
