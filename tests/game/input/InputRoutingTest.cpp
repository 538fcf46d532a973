// Touches reaching the player's controller: which ones start a hold, which
// ups release, how the pivot aims, and how the controller is set up, handed
// a camera and torn down.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/input/InputHandling.h"
#include "game/input/InputManager.h"
#include "game/input/WebThrowController.h"
#include "game/presentation/AudioManager.h"
#include "tests/game/input/InputTestScene.h"

namespace wf {
namespace {

using test::DraggableDouble;
using test::InputTestScene;
using Strings = std::vector<std::string>;

// Degrees between two rotations; atan2 keeps small angles exact where acos cannot.
float AngleBetween(const Quat& a, const Quat& b) {
    // The relative rotation holds the sine of half the angle in x, y, z and the cosine in w, hence
    // the doubling. A quaternion and its negative are the same turn, so the absolute value of w
    // keeps the result between 0 and 180 degrees.
    const Quat d = glm::inverse(a) * b;
    return glm::degrees(2.0f * std::atan2(glm::length(Vec3(d.x, d.y, d.z)), std::abs(d.w)));
}

class InputRouting : public InputTestScene {};

// Follows one hold from touch to lift. Press runs a single frame, so every check right after it
// holds for the very frame in which the touch arrived.
TEST_F(InputRouting, ATouchOnTheSurfaceStartsAHoldInItsOwnFrameAndTheLiftEndsIt) {
    Frame();
    EXPECT_FALSE(IsLineShown()) << "the web is hidden until the first touch";
    // The fixture sets no mainCam, so the controller has found the scene's camera by itself.
    EXPECT_EQ(web->mainCam.Get(), camera);
    // Something has pushed the arm out of place; the shot stops that and puts it back.
    const Vec3 rest = arm->GetLocalPosition();
    // Ten frames are a sixth of the tween's one second, so the arm is caught midway with the tween
    // still running.
    Tweens::LocalMove(*arm, rest + Vec3(0, 1, 0), 1.0f);
    Frame(10);
    // If the arm had not moved, the later check that it is back at rest would pass without proving
    // anything.
    ASSERT_GT(glm::length(arm->GetLocalPosition() - rest), 0.01f);

    Press(EmptySpot());
    EXPECT_TRUE(surface->IsHeldDown());
    EXPECT_TRUE(web->IsMouseDown);
    EXPECT_EQ(Sends("OnStartInput"), Strings{"OnStartInput:true"});
    EXPECT_TRUE(Sound("WebThrow").IsPlaying());
    EXPECT_TRUE(IsLineShown());
    EXPECT_EQ(arm->GetLocalPosition(), rest);
    EXPECT_FALSE(Tweens::IsTweening(*arm));
    EXPECT_TRUE(armAnimator->IsInState("Shoot"));

    Frame(5);
    EXPECT_EQ(Sends("OnStartInput").size(), 1u) << "one hold, one start";

    Lift();
    EXPECT_FALSE(surface->IsHeldDown());
    EXPECT_FALSE(web->IsMouseDown);
    EXPECT_EQ(Sends("OnStartInput"), (Strings{"OnStartInput:true", "OnStartInput:false"}));
    EXPECT_TRUE(Sound("WebRelease").IsPlaying());
    EXPECT_FALSE(IsLineShown());
    EXPECT_TRUE(armAnimator->IsInState("Idle"));
    EXPECT_EQ(log.Lines().size(), 0u) << "a fully wired scene has nothing to complain about: " << log.All();
}

// What counts is where a touch began. The finger slides from the button to the middle of the box
// and stays there, yet the box must not receive a single call.
TEST_F(InputRouting, ATouchThatBeganOnAButtonNeverHoldsEvenOnThePlayArea) {
    DraggableDouble& box = MakeDraggable("Box", {0, 0, 0});
    Frame();
    Press(OnTheButton());
    EXPECT_FALSE(surface->IsHeldDown());
    MoveTo(ScreenOf({0, 0, 0}));
    Frame(3);
    EXPECT_FALSE(web->IsMouseDown);
    Lift(); // an up with no hold in progress
    EXPECT_TRUE(Sends("OnStartInput").empty());
    EXPECT_EQ(box.Journal(), "");
    EXPECT_FALSE(Sound("WebThrow").IsPlaying());
    EXPECT_FALSE(Sound("WebRelease").IsPlaying());
    EXPECT_FALSE(IsLineShown());

    // The next touch on the play area is an ordinary hold.
    Press(ScreenOf({0, 0, 0}));
    EXPECT_TRUE(web->IsMouseDown);
    // The journal was empty before this press, so the one Attach belongs to the new touch.
    EXPECT_EQ(box.Count("Attach"), 1);
}

// The sound slots go away with the manager, and the web must not depend on them. The journal also
// fixes the order of calls on a held body: attach, ask the axis, show the rope, then on the lift
// release and hide the rope. The three frames in between add no calls.
TEST_F(InputRouting, WithoutAnAudioManagerTheWebStillHoldsAndLetsGo) {
    engine.DestroyNow(*audioObject);
    ASSERT_EQ(AudioManager::Instance, nullptr);
    DraggableDouble& box = MakeDraggable("Box", {0, 0, 0});
    Frame();
    Press(ScreenCentre());
    Frame(3);
    Lift();
    EXPECT_EQ(box.Journal(), "Attach Axis Rope:on:0 Release Rope:off:0");
    EXPECT_EQ(Sends("OnStartInput"), (Strings{"OnStartInput:true", "OnStartInput:false"}));
}

class Aiming : public InputTestScene {};

TEST_F(Aiming, ThePivotTurnsToWhatIsUnderTheFingerAndKeepsItsDirectionOverNothing) {
    // Starts the pivot at an odd angle, so that keeping a direction can be told apart from falling
    // back to no rotation.
    pivot->SetRotation(math::Euler({10, 20, 0}));
    const Quat start = pivot->GetRotation();
    GameObject& wall = MakeSolid("Wall", {2, 1, 5});
    Frame();
    Press(EmptySpot());
    Frame(3);
    EXPECT_EQ(web->AimingData.collider, nullptr);
    EXPECT_LT(AngleBetween(pivot->GetRotation(), start), 1e-3f);

    MoveTo(ScreenOf({2, 1, 5}));
    ASSERT_EQ(web->AimingData.collider, wall.GetComponent<BoxCollider>());
    const Vec3 toHit = glm::normalize(web->AimingData.point - pivot->GetPosition());
    // A dot product above 0.9999 allows less than one degree between the pivot's forward direction
    // and the line to the hit point.
    EXPECT_GT(glm::dot(pivot->GetForward(), toHit), 0.9999f);
    EXPECT_NEAR(web->AimingData.point.z, 4.5f, 1e-3f) << "the wall's near face";
    const Quat aimed = pivot->GetRotation();

    MoveTo(EmptySpot());
    Frame(3);
    EXPECT_EQ(web->AimingData.collider, nullptr);
    // Compared with the aimed rotation, not the starting one: with nothing under the finger the
    // pivot keeps its latest direction.
    EXPECT_LT(AngleBetween(pivot->GetRotation(), aimed), 1e-3f);
}

// Checks the reach on both sides of 700 m, measured from the camera and not from the player, who
// stands nearer to the target. Aiming and grabbing must stop at the same limit.
TEST_F(Aiming, NothingSevenHundredMetresFromTheCameraOrFartherIsAimedAtOrGrabbed) {
    Frame();
    struct Case {
        float faceDistance; // metres from the camera to the target's near face, straight ahead
        bool reached;
    };
    for (const Case c : {Case{699.5f, true}, Case{700.2f, false}, Case{705.0f, false}}) {
        SCOPED_TRACE(c.faceDistance);
        // Tilts the pivot away from the target in each case, so a direction left by the case
        // before cannot pass for an answer.
        pivot->SetRotation(math::Euler({30, 0, 0}));
        const Quat before = pivot->GetRotation();
        // The camera is at z = -10 and the box is 1 m deep, so its centre lies half a metre behind
        // the near face: for 699.5 the centre is at z = 690 and the face at 689.5.
        DraggableDouble& far = MakeDraggable("Far", {0, 0, -10 + c.faceDistance + 0.5f});
        Press(ScreenCentre());
        EXPECT_EQ(web->AimingData.collider != nullptr, c.reached);
        EXPECT_EQ(far.Count("Attach"), c.reached ? 1 : 0);
        if (!c.reached) {
            EXPECT_LT(AngleBetween(pivot->GetRotation(), before), 1e-3f);
        }
        // Lets go before the target is destroyed, so the controller is not left holding a body
        // that no longer exists.
        Lift();
        engine.DestroyNow(far.GetGameObject());
    }
}

class ControllerSetup : public InputTestScene {};

TEST_F(ControllerSetup, TheInputManagerHandsEachLevelCameraToTheActiveController) {
    InputManager& manager = GameObject::Create("InputManager").AddComponent<InputManager>();
    manager._curController = Ref<BaseController>(web);
    GameObject& damage = GameObject::Create("ArmDamage", arm);
    BoxCollider& damageCol = damage.AddComponent<BoxCollider>();
    web->damageCol = Ref<Collider>(&damageCol);
    DraggableDouble& high = MakeDraggable("High", {0, 5, 0});
    Frame();
    EXPECT_EQ(manager.GetActiveController(), web);
    EXPECT_FALSE(damageCol.IsEnabled()) << "the arm's damage collider is off once the controller runs";

    // The next level's camera looks at the box from above the old one's line of sight.
    GameObject& levelCam = GameObject::Create("NextLevelCamera");
    levelCam.GetTransform().SetPosition({0, 5, -10});
    Camera& next = levelCam.AddComponent<Camera>();
    // The box spans y 4.5 to 5.5, out of line with the old camera's centre at y = 0. A grab from
    // the screen centre therefore shows that aiming really uses the new camera.
    manager.SetAimingCameraForController(&next);
    EXPECT_EQ(web->mainCam.Get(), &next);
    Press(ScreenCentre());
    EXPECT_EQ(high.Count("Attach"), 1);
    Lift();

    // A manager without a controller must name itself and the empty field in the log, and leave
    // the working controller's camera as it is.
    InputManager& unwired = GameObject::Create("UnwiredManager").AddComponent<InputManager>();
    unwired.SetAimingCameraForController(camera);
    EXPECT_TRUE(log.Contains("UnwiredManager")) << log.All();
    EXPECT_TRUE(log.Contains("_curController")) << log.All();
    EXPECT_EQ(web->mainCam.Get(), &next);
}

TEST_F(ControllerSetup, MissingReferencesAreLoggedByNameAndPlayGoesOn) {
    // Both controllers listen to the same surface; with the wired one disabled, the calls on the
    // box come from the bare one.
    web->SetEnabled(false);
    GameObject& bareObject = GameObject::Create("BareController");
    WebThrowController& bare = bareObject.AddComponent<WebThrowController>();
    bare.inputHandling = Ref<InputHandling>(surface);
    DraggableDouble& box = MakeDraggable("Box", {0, 0, 0});
    Frame();
    for (const char* field : {"lookingPivot", "playerArm", "webShootPos", "punchAnim", "lineCurve"}) {
        SCOPED_TRACE(field);
        // Exactly one warning per field: an empty reference is reported, but not again on later
        // frames.
        EXPECT_EQ(log.Count(LogLevel::Warning, field), 1) << log.All();
    }
    EXPECT_TRUE(log.Contains("BareController"));

    Press(ScreenCentre());
    // Drags 50 pixels to the right in ten frames, so the hold is also carried through movement
    // without pivot, arm or line.
    for (int i = 1; i <= 10; ++i) MoveTo(ScreenCentre() + Vec2(5.0f * i, 0));
    EXPECT_EQ(bare.GetHeldBody(), &box);
    Lift();
    EXPECT_EQ(box.Journal(), "Attach Axis Rope:on:0 Release Rope:off:0");
}

// The tween belongs to a door that has nothing to do with the player, which shows that the
// controller's end stops tweens everywhere, not just its own.
TEST_F(ControllerSetup, DestroyingTheControllerStopsEveryTweenWithoutCompletingIt) {
    Frame();
    GameObject& door = GameObject::Create("Door");
    bool completed = false;
    Tweens::Move(door.GetTransform(), {0, 10, 0}, 1.0f).OnComplete([&completed] { completed = true; });
    Frame(5);
    Destroy(*player);
    // Two seconds, twice the tween's length: had it survived, it would have completed by now. The
    // door staying below half its height also rules out a jump to the end.
    Frame(120);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(Tweens::IsTweening(door.GetTransform()));
    EXPECT_LT(door.GetTransform().GetPosition().y, 5.0f);
}

} // namespace
} // namespace wf
