// The web in play, through injected touches on real physics: grabbing,
// dragging along each drag axis, the throw, refused grabs, tap actions,
// breakables, the web line, and every way a hold can end.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/Camera.h"
#include "game/core/GameEvents.h"
#include "game/input/EndInput.h"
#include "game/input/LineSmooth.h"
#include "game/input/TapAction.h"
#include "game/input/TextureAnimate.h"
#include "game/input/WebThrowController.h"
#include "tests/game/input/InputTestScene.h"

namespace wf {
namespace {

using test::ActionCounter;
using test::BreakableDouble;
using test::DraggableDouble;
using test::InputTestScene;
using Strings = std::vector<std::string>;
using Axis = Enums::DragAxis;

// Dereferenced without a check, so the draggable must carry a Rigidbody.
Rigidbody& BodyOf(DraggableDouble& d) { return *d.GetGameObject().GetComponent<Rigidbody>(); }
Vec3 PositionOf(DraggableDouble& d) { return d.GetTransform().GetPosition(); }

class WebDrag : public InputTestScene, public ::testing::WithParamInterface<Axis> {};

// Works in two phases. While the finger moves, the anchor's target is compared in each frame with
// a position worked out here from the camera; then the finger rests and the body has to arrive at
// the anchor by the pull of the spring.
TEST_P(WebDrag, TheAnchorFollowsTheFingerAlongTheDragAxisAndTheSpringBringsTheBody) {
    const Axis axis = GetParam();
    DraggableDouble& box = MakeDraggable("Box", {0.5f, 0.5f, 2}, axis);
    Rigidbody& body = BodyOf(box);
    Frame();
    const Vec3 grabbedAt = PositionOf(box);
    const Vec2 from = ScreenOf(grabbedAt);
    Press(from);
    // The journal lists the calls the grabbable got, in order: it is asked to attach first, then
    // for its axis, and only then is the rope switched on.
    ASSERT_EQ(box.Journal(), "Attach Axis Rope:on:0");
    EXPECT_EQ(web->GetHeldBody(), &box);
    EXPECT_EQ(web->GetHeldRigidbody(), &body);
    EXPECT_EQ(web->GetCurrentDragAxis(), axis);
    SpringJoint* joint = web->GetSpringJoint();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->connectedBody.Get(), &body);
    EXPECT_EQ(joint->GetTransform().GetParent(), &player->GetTransform());
    ASSERT_NE(joint->GetBody(), nullptr);
    // Kinematic, so the spring pulls on the body and cannot drag the anchor away from the finger.
    EXPECT_TRUE(joint->GetBody()->isKinematic);
    EXPECT_EQ(joint->spring, 200);
    EXPECT_EQ(joint->damper, 20);
    EXPECT_FLOAT_EQ(body.drag, 4) << "dragAmount while dragged";
    EXPECT_LT(glm::length(joint->GetTransform().GetPosition() - grabbedAt), 1e-3f)
        << "the anchor starts on the body: the finger has not moved";

    // Up and to the right over half a second.
    const Vec2 to = from + Vec2(120, 60);
    const Vec3 eye = camera->GetTransform().GetPosition();
    for (int i = 1; i <= 30; ++i) {
        const Vec2 finger = glm::mix(from, to, static_cast<float>(i) / 30);
        MoveTo(finger);
        // Where the drag sends the anchor this frame (it gets there in the
        // next step, carrying the finger's speed).
        const Vec3 anchor = joint->GetBody()->GetMoveTarget();
        // The point under the finger as far from the camera as the body is now.
        Vec3 under = eye + camera->ScreenPointToRay(finger).direction * glm::length(PositionOf(box) - eye);
        // One coordinate goes back to its value at the grab and the other two stay free. All
        // therefore moves in the plane z = grabbedAt.z, while Horizontal and Directional share one
        // rule and may still change depth.
        switch (axis) {
        case Axis::All: under.z = grabbedAt.z; break;
        case Axis::Horizontal:
        case Axis::Directional: under.y = grabbedAt.y; break;
        case Axis::Vertical: under.x = grabbedAt.x; break;
        }
        ASSERT_LT(glm::length(anchor - under), 1e-3f) << "frame " << i;
    }
    EXPECT_GT(glm::length(joint->GetTransform().GetPosition() - grabbedAt), 0.5f) << "the anchor went with the finger";

    // Holding still: the spring brings the body to the anchor (to within the
    // joint's slack tolerance), on the line or plane its axis keeps, and on
    // screen it sits under the finger along every axis the drag leaves free.
    Frame(60);
    const Vec3 at = PositionOf(box);
    EXPECT_LT(glm::length(at - joint->GetTransform().GetPosition()), 0.2f);
    const Vec2 seen = ScreenOf(at);
    switch (axis) {
    case Axis::All: {
        // In its plane the drag finds the point right under the finger.
        const Ray ray = camera->ScreenPointToRay(to);
        // Solves origin.z + s * direction.z = grabbedAt.z for the distance s along the ray. With
        // an origin at z -10, a direction z of 0.8 and a grab at z 2, that would be 12 / 0.8 = 15
        // units.
        const Vec3 underFinger = ray.GetPoint((grabbedAt.z - ray.origin.z) / ray.direction.z);
        EXPECT_LT(glm::length(at - underFinger), 0.035f);
        EXPECT_NEAR(at.z, grabbedAt.z, 0.03f);
        EXPECT_LT(glm::length(seen - to), 2.0f);
        break;
    }
    case Axis::Horizontal:
    case Axis::Directional:
        EXPECT_NEAR(at.y, grabbedAt.y, 0.03f);
        // Only x can agree with the finger: the axis fixes the height, although the finger also
        // moved 60 pixels vertically.
        EXPECT_NEAR(seen.x, to.x, 2.0f);
        break;
    case Axis::Vertical:
        EXPECT_NEAR(at.x, grabbedAt.x, 0.03f);
        EXPECT_NEAR(seen.y, to.y, 2.0f);
        break;
    }
    const Vec3 toBody = glm::normalize(PositionOf(box) - pivot->GetPosition());
    // Between unit vectors a dot product of 0.9999 leaves room for about 0.8 degrees.
    EXPECT_GT(glm::dot(pivot->GetForward(), toBody), 0.9999f) << "the pivot follows the held body";
    Lift();
}

INSTANTIATE_TEST_SUITE_P(EachAxis, WebDrag,
                         ::testing::Values(Axis::All, Axis::Horizontal, Axis::Vertical, Axis::Directional),
                         [](const ::testing::TestParamInfo<Axis>& info) {
                             // The returned string becomes the end of the test's name, so it must
                             // be unique for each axis and free of spaces.
                             switch (info.param) {
                             case Axis::All: return std::string("All");
                             case Axis::Horizontal: return std::string("Horizontal");
                             case Axis::Vertical: return std::string("Vertical");
                             case Axis::Directional: return std::string("Directional");
                             }
                             return std::string("Unknown");
                         });

class WebGrab : public InputTestScene {};

TEST_F(WebGrab, LiftingTheFingerCutsTheWebAndTheBodyFliesOnWithItsSpeed) {
    // A rest rotation other than zero, so the check after the lift can tell a return to
    // rotationVector from a plain reset to zero.
    web->rotationVector = {0, 15, 0};
    DraggableDouble& box = MakeDraggable("Box", {0, 0, 2});
    Rigidbody& body = BodyOf(box);
    Frame();
    const Vec2 start = ScreenOf(PositionOf(box));
    Press(start);
    for (int i = 1; i <= 8; ++i) MoveTo(start + Vec2(25.0f * i, 0)); // a quick swipe to the right
    // Kept from before the lift: the joint has to survive it, disconnected, and serve the next
    // grab.
    SpringJoint* joint = web->GetSpringJoint();
    ASSERT_NE(joint, nullptr);
    Lift();

    EXPECT_EQ(box.Journal(), "Attach Axis Rope:on:0 Release Rope:off:0");
    EXPECT_EQ(joint->connectedBody.Get(), nullptr);
    EXPECT_EQ(web->GetHeldBody(), nullptr);
    EXPECT_EQ(web->GetHeldRigidbody(), nullptr);
    EXPECT_EQ(body.drag, 0) << "the grabbable's own Release";
    EXPECT_EQ(Sends("OnStartInput"), (Strings{"OnStartInput:true", "OnStartInput:false"}));
    EXPECT_TRUE(Sound("WebRelease").IsPlaying());
    EXPECT_LT(glm::length(player->GetTransform().GetLocalEulerAngles() - Vec3(0, 15, 0)), 1e-3f)
        << "the controller is back at its rest rotation";

    const Vec3 v = body.GetVelocity();
    EXPECT_GT(v.x, 1.0f) << "the spring gave it the swipe's speed";
    const Vec3 p0 = PositionOf(box);
    Frame(30);
    EXPECT_LT(glm::length(body.GetVelocity() - v), 1e-3f) << "nothing holds it back any more";
    // Half a second at v.x covers 0.5 * v.x; asking for 0.4 leaves some room.
    EXPECT_GT(PositionOf(box).x - p0.x, v.x * 0.4f);

    // The next grab reuses the anchor and its joint.
    body.SetVelocity({0, 0, 0});
    // The body has flown off, so it is put back at rest where the next press will meet it.
    body.SetPosition({0, 0, 2});
    Press(ScreenOf({0, 0, 2}));
    EXPECT_EQ(web->GetSpringJoint(), joint);
    EXPECT_EQ(joint->connectedBody.Get(), &body);
    // Counting the joints under the player catches an old anchor left behind beside a new one.
    int anchors = 0;
    for (Transform* child : player->GetTransform().GetChildren())
        if (child->GetGameObject().GetComponent<SpringJoint>()) ++anchors;
    EXPECT_EQ(anchors, 1);
    Lift();
}

// Press runs a frame itself, so together with Frame(2) the body is asked three times. Once refuse
// is cleared, the fourth request succeeds without a new press, because the hold is still going on.
TEST_F(WebGrab, ARefusedGrabHoldsNothingAndIsAskedAgainNextFrame) {
    DraggableDouble& box = MakeDraggable("Box", {0, 0, 0});
    box.refuse = true;
    Frame();
    Press(ScreenCentre());
    Frame(2);
    EXPECT_EQ(box.Journal(), "Attach Attach Attach");
    EXPECT_EQ(web->GetHeldBody(), nullptr);
    EXPECT_EQ(web->GetHeldRigidbody(), nullptr);
    EXPECT_EQ(web->GetSpringJoint(), nullptr) << "no anchor is made for a refused grab";
    EXPECT_TRUE(web->IsMouseDown);
    EXPECT_TRUE(streaming->IsEnabled());

    box.refuse = false;
    Frame();
    EXPECT_EQ(box.Journal(), "Attach Attach Attach Attach Axis Rope:on:0");
    EXPECT_EQ(web->GetHeldBody(), &box);
    Lift();
}

class WebTap : public InputTestScene {};

TEST_F(WebTap, ATapIsPerformedOnceAndBlocksGrabbingForTheRestOfItsHold) {
    GameObject& lever = MakeSolid("Lever", {-1.5f, 0, 0});
    TapAction& tap = lever.AddComponent<TapAction>();
    ActionCounter& counter = GameObject::Create("Counter").AddComponent<ActionCounter>();
    // The method is bound by its name; if that fails, the test stops here, since the counts below
    // would mean nothing.
    ASSERT_TRUE(tap.actionToPerform.AddCall(counter, "Count"));
    DraggableDouble& box = MakeDraggable("Box", {1.5f, 0, 0});
    Frame();

    inject.Tap(ScreenOf({-1.5f, 0, 0})); // down in one frame, up in the next
    Frame(2);
    EXPECT_EQ(counter.count, 1);

    // A finger resting on it fires it every frame; sliding on to the box then grabs nothing.
    Press(ScreenOf({-1.5f, 0, 0}));
    Frame(2);
    // One from the tap, then one for the frame of the press and one for each of the two after it:
    // 1 + 3 = 4.
    EXPECT_EQ(counter.count, 4);
    // The finger stays down, so this is still the hold that fired the lever, and the box is not
    // even asked to attach.
    MoveTo(ScreenOf({1.5f, 0, 0}));
    Frame(2);
    EXPECT_EQ(box.Journal(), "");
    Lift();
    EXPECT_EQ(counter.count, 4);

    Press(ScreenOf({1.5f, 0, 0}));
    EXPECT_EQ(box.Journal(), "Attach Axis Rope:on:0") << "a new hold grabs again";
    Lift();
}

// EndTheInput runs in the middle of the press that triggered it. The hold has to end completely,
// the block on grabbing included, or the press at the end of the test would grab nothing.
TEST_F(WebTap, ATapThatEndsTheInputLeavesTheNextHoldFreeToGrab) {
    GameObject& lever = MakeSolid("Lever", {-1.5f, 0, 0});
    TapAction& tap = lever.AddComponent<TapAction>();
    ASSERT_TRUE(tap.actionToPerform.AddCall(lever.AddComponent<EndInput>(), "EndTheInput"));
    DraggableDouble& box = MakeDraggable("Box", {1.5f, 0, 0});
    Frame();
    Press(ScreenOf({-1.5f, 0, 0}));
    EXPECT_EQ(Sends("OnEndTheInput").size(), 1u);
    EXPECT_FALSE(web->IsMouseDown);
    EXPECT_FALSE(IsLineShown());
    Lift(); // the hold had already ended: nothing to release
    EXPECT_EQ(Sends("OnStartInput"), Strings{"OnStartInput:true"});

    Press(ScreenOf({1.5f, 0, 0}));
    EXPECT_EQ(box.Journal(), "Attach Axis Rope:on:0");
    Lift();
}

class WebBreak : public InputTestScene {};

TEST_F(WebBreak, TheHittingRayBreaksWhatItMeetsWhileNothingIsHeld) {
    // A breakable prop: broken in every frame the ray meets it while aiming.
    BreakableDouble& vase = MakeSolid("Vase", {-1.5f, 0, 0}).AddComponent<BreakableDouble>();
    // One that is also grabbable: broken and grabbed in the same frame, then left alone.
    DraggableDouble& crate = MakeDraggable("Crate", {1.5f, 0, 0});
    BreakableDouble& crateBreaks = crate.GetGameObject().AddComponent<BreakableDouble>();
    Frame();
    Press(ScreenOf({-1.5f, 0, 0}));
    Frame(2);
    // One break for each frame: the press and the two that follow.
    EXPECT_EQ(vase.breaks, 3);
    MoveTo(ScreenOf({1.5f, 0, 0}));
    // MoveTo runs a single frame, and both the break and the grab happen in it.
    EXPECT_EQ(crateBreaks.breaks, 1);
    EXPECT_EQ(crate.Journal(), "Attach Axis Rope:on:0");
    Frame(3);
    // The finger returns to the vase with the crate held; the four frames spent there must add
    // nothing to its 3 breaks.
    MoveTo(ScreenOf({-1.5f, 0, 0}));
    Frame(3);
    EXPECT_EQ(crateBreaks.breaks, 1);
    EXPECT_EQ(vase.breaks, 3) << "nothing is broken while a body is held";
    Lift();
}

class WebReset : public InputTestScene {};

// None of these endings counts as a throw: no OnStartInput:false is sent and no WebRelease sound
// plays, unlike after a lift. They differ in the rope call, which only the end of input makes on
// the grabbable.
TEST_F(WebReset, AGameStateChangeOrAnEndOfInputDropsTheBodyQuietly) {
    EndInput& ender = GameObject::Create("LevelScript").AddComponent<EndInput>();
    struct Case {
        const char* name;
        std::function<void()> end;
        const char* calls; // on the grabbable, from the grab on
    };
    const Case cases[] = {
        {"level done", [] { GameEvents::GameStateChanged.Send(GameState::LevelDone); }, "Attach Axis Rope:on:0 Release"},
        {"level start", [] { GameEvents::GameStateChanged.Send(GameState::LevelStart); }, "Attach Axis Rope:on:0 Release"},
        {"end of input", [&ender] { ender.EndTheInput(); }, "Attach Axis Rope:on:0 Release Rope:off:0"},
    };
    Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture collects sends across the whole loop, and each case expects its list to
        // begin with its own press.
        sends.clear();
        DraggableDouble& box = MakeDraggable("Box", {0, 0, 0});
        Press(ScreenCentre());
        Frame(3); // past the arm's short fade into its shot
        ASSERT_EQ(web->GetHeldBody(), &box);
        ASSERT_TRUE(armAnimator->IsInState("Shoot"));
        c.end();
        EXPECT_EQ(box.Journal(), c.calls);
        EXPECT_FALSE(web->IsMouseDown);
        EXPECT_EQ(web->GetHeldBody(), nullptr);
        // The joint itself stays after the drop, ready for another grab; only its connection is
        // cleared.
        EXPECT_EQ(web->GetSpringJoint()->connectedBody.Get(), nullptr);
        EXPECT_FALSE(IsLineShown());
        Frame(2); // the finger is still down: nothing is grabbed again
        EXPECT_TRUE(armAnimator->IsInState("Idle")) << "sent back before its shot had played out";
        Lift();
        EXPECT_EQ(box.Journal(), c.calls) << "the lift releases nothing more";
        EXPECT_EQ(Sends("OnStartInput"), Strings{"OnStartInput:true"});
        EXPECT_FALSE(Sound("WebRelease").IsPlaying());
        // Destroyed at once, so the next case's press at the centre meets only its new box.
        engine.DestroyNow(box.GetGameObject());
        Frame(30); // the arm settles before the next case
    }
}

TEST_F(WebReset, WhenTheHeldBodyGoesTheHoldEndsWithoutGrabbingWhatLiesBehind) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> remove;
        // Null for the destroyed body, whose journal can no longer be read.
        const char* calls;
    };
    const Case cases[] = {
        {"deactivated", [](GameObject& go) { go.SetActive(false); }, "Attach Axis Rope:on:0 Release Rope:off:0"},
        {"destroyed", [](GameObject& go) { Destroy(go); }, nullptr},
    };
    Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sends.clear();
        DraggableDouble& front = MakeDraggable("Front", {0, 0, 0});
        // On the same line of sight, three units further back, so a ray that could still grab
        // during this hold would find it as soon as Front is gone.
        DraggableDouble& behind = MakeDraggable("Behind", {0, 0, 3});
        Press(ScreenCentre());
        ASSERT_EQ(web->GetHeldBody(), &front);
        c.remove(front.GetGameObject());
        // Deactivating the object calls nothing on the grabbable by itself; the release comes in
        // the frames that follow.
        if (c.calls) {
            EXPECT_EQ(front.Journal(), "Attach Axis Rope:on:0");
        }
        Frame(3);
        if (c.calls) {
            EXPECT_EQ(front.Journal(), c.calls);
        }
        EXPECT_FALSE(web->IsMouseDown);
        EXPECT_EQ(web->GetHeldRigidbody(), nullptr);
        EXPECT_EQ(web->GetSpringJoint()->connectedBody.Get(), nullptr);
        EXPECT_EQ(behind.Journal(), "");
        Lift();
        EXPECT_EQ(behind.Journal(), "");
        EXPECT_EQ(Sends("OnStartInput"), Strings{"OnStartInput:true"});
        EXPECT_FALSE(Sound("WebRelease").IsPlaying());
        engine.DestroyNow(behind.GetGameObject());
        // In the destroyed case Front is gone already, and the reference must not be used again.
        if (c.calls) engine.DestroyNow(front.GetGameObject());
    }
}

class WebLine : public InputTestScene {};

// The tip has three sources, tried in turn within one hold: the far end of the ray over empty
// space, the hit point on a wall, and the position of the held body.
TEST_F(WebLine, TheWebRunsFromTheArmToTheAimAndStreamsOnlyWhileNothingIsHeld) {
    MakeSolid("Wall", {-1.5f, 0, 3});
    DraggableDouble& box = MakeDraggable("Box", {1.5f, 0.5f, 0});
    Frame();
    EXPECT_FALSE(IsLineShown());

    Press(EmptySpot());
    EXPECT_TRUE(IsLineShown());
    EXPECT_EQ(line->whipHandle, shootPos->GetPosition());
    EXPECT_TRUE(streaming->IsEnabled());
    // Over nothing the tip lies under the finger, at the far end of the ray.
    EXPECT_LT(glm::length(ScreenOf(line->whipTip) - EmptySpot()), 0.5f);
    EXPECT_NEAR(glm::length(line->whipTip - camera->GetTransform().GetPosition()), BaseController::MaxRayDistance, 0.1f);

    MoveTo(ScreenOf({-1.5f, 0, 3}));
    // The wall's centre is at z 3 and the tip at 2.5, half a unit nearer to the camera: the web
    // ends on the surface, not at the centre.
    EXPECT_NEAR(line->whipTip.z, 2.5f, 1e-3f) << "on the wall's near face";
    EXPECT_LT(glm::length(ScreenOf(line->whipTip) - ScreenOf({-1.5f, 0, 3})), 0.5f);

    MoveTo(ScreenOf({1.5f, 0.5f, 0}));
    ASSERT_EQ(web->GetHeldBody(), &box);
    // With a body held, the tip is at the body's own position and no longer at the point of the
    // surface the ray met.
    EXPECT_EQ(line->whipTip, PositionOf(box));
    // Streaming goes off with a successful grab; a refused one leaves it on, as the WebGrab test
    // checks.
    EXPECT_FALSE(streaming->IsEnabled());
    Frame(5);
    // Exact equality after more frames: the tip must be taken from the body's current position,
    // not trail it by a frame.
    EXPECT_EQ(line->whipTip, PositionOf(box));
    EXPECT_EQ(line->whipHandle, shootPos->GetPosition());

    Lift();
    EXPECT_FALSE(IsLineShown());
}

} // namespace
} // namespace wf
