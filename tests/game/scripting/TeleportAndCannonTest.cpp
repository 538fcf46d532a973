// Portals and cannons with real puppets.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "game/puppets/DraggableProfile.h"
#include "game/puppets/PuppetHandler.h"
#include "game/scripting/CanonAction.h"
#include "game/setpieces/PuppetTeleport.h"
#include "game/scripting/TeleportAction.h"
#include "game/scripting/TweenAnimation.h"
#include "tests/game/scripting/ScriptingTestScene.h"

namespace wf::test {
namespace {

using Lines = std::vector<std::string>;

// Adds puppet and portal helpers for the portal tests. The cannon and prefab tests use the plain
// MakePuppet, since they do not depend on the hips being teleportable.
class TeleportAndCannonTest : public ScriptingScene {
protected:
    // A puppet as the game builds it: a portal can carry it by its hips (the
    // part the web grabs is another matter: the portal looks for
    // ITeleportable only).
    BuiltPuppet TeleportablePuppet(const std::string& name, const Vec3& feet) {
        BuiltPuppet p = MakePuppet(name, feet);
        EXPECT_NE(Body(p, "pelvis").GetGameObject().GetComponent<PuppetTeleport>(), nullptr)
            << "every puppet's hips carry a PuppetTeleport";
        return p;
    }
    // Every muscle within reach of the hips and none torn off: the puppet is whole.
    void ExpectWhole(const BuiltPuppet& p) {
        // Distances are measured from the hips because a portal moves the puppet by them. A limb
        // left behind at the entry would be about 4 units away, far over the 1.2 allowed.
        const Vec3 hips = Body(p, "pelvis").GetPosition();
        const auto& muscles = p.ragdoll->GetMuscles();
        for (size_t i = 0; i < muscles.size(); ++i) {
            EXPECT_FALSE(p.ragdoll->IsDisconnected(static_cast<int>(i))) << muscles[i].name;
            EXPECT_LT(glm::length(muscles[i].body->GetPosition() - hips), 1.2f) << muscles[i].name;
        }
        EXPECT_FALSE(p.handler->IsKilled());
    }
    // A portal entry volume around `at`, its exit at `exit`.
    GameObject& Portal(const Vec3& at, const Vec3& exit, bool keep) {
        GameObject& level = Level(R"({"name": "Portal", "children": [
            {"name": "Notes", "components": [{"type": "NoteTaker"}]},
            {"name": "Exit"},
            {"name": "Entry", "components": [
                {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [0.6, 0.6, 0.6]}},
                {"type": "TeleportAction", "fields": {"exitPos": "Exit", "teleportingDelay": 0.5,
                    "extraAction": [{"target": "Notes", "component": "NoteTaker", "method": "Note", "arg": "whoosh"}]}}]}]})");
        // The JSON places both objects at the origin. They are moved before the next step, so the
        // trigger does its first physics step at the wanted place.
        At(level, "Entry").GetTransform().SetPosition(at);
        At(level, "Exit").GetTransform().SetPosition(exit);
        Get<TeleportAction>(level, "Entry").keepTeleporting = keep;
        return level;
    }
};

// The timeline is capture within two steps, a 0.5 s journey, a short hold at the exit, and then
// release to physics.
TEST_F(TeleportAndCannonTest, APortalCarriesAPuppetByItsHipsAndHandsItBackWhole) {
    Ground();
    BuiltPuppet p = TeleportablePuppet("Traveller", Vec3(0.0f));
    Run(0.5f);
    sent.clear();
    // Read after the puppet has stood for half a second, so the 0.6 wide entry volume is centred
    // on where the hips really are.
    const Vec3 hips = Body(p, "pelvis").GetPosition();
    GameObject& portal = Portal(hips, Vec3(4, 1.2f, 0), false);

    Step(2);
    EXPECT_EQ(sent, (Lines{"Note(whoosh)"}));
    // While the puppet is carried, its hips are kinematic, so physics cannot pull them away from
    // the portal's control.
    EXPECT_TRUE(Body(p, "pelvis").isKinematic);
    // The exit moves while the puppet travels: it still lands where the exit was.
    At(portal, "Exit").GetTransform().SetPosition(Vec3(-4, 1.2f, 0));
    Run(0.5f);
    EXPECT_NEAR(glm::length(Body(p, "pelvis").GetPosition() - Vec3(4, 1.2f, 0)), 0.0f, 0.05f);
    EXPECT_TRUE(Body(p, "pelvis").isKinematic) << "held still for a moment at the exit";
    // The hold at the exit is 0.1 s, so another 0.2 s is enough to see it end.
    Run(0.2f);
    EXPECT_FALSE(Body(p, "pelvis").isKinematic) << "physics has the hips back";
    // Checked last, after physics has had the hips back for a few steps, when a torn or stretched
    // ragdoll would show.
    ExpectWhole(p);
}

// The portal is used up by the first puppet. It is then brought to the second one, which must be
// neither moved nor frozen.
TEST_F(TeleportAndCannonTest, APortalThatDoesNotKeepTeleportingLetsTheSecondPuppetThrough) {
    Ground();
    BuiltPuppet first = TeleportablePuppet("First", Vec3(0.0f));
    BuiltPuppet second = TeleportablePuppet("Second", Vec3(0, 0, 3));
    Run(0.5f);
    sent.clear();
    GameObject& portal = Portal(Body(first, "pelvis").GetPosition(), Vec3(4, 1.2f, 0), false);
    // Long enough for the first puppet's 0.5 s journey and its release, so the portal is idle
    // again before it is moved.
    Run(1.0f);
    ASSERT_EQ(sent, (Lines{"Note(whoosh)"}));

    const Vec3 secondHips = Body(second, "pelvis").GetPosition();
    // Moving the volume onto the standing puppet has the same effect as the puppet walking in.
    At(portal, "Entry").GetTransform().SetPosition(secondHips);
    Run(1.0f);
    EXPECT_EQ(sent, (Lines{"Note(whoosh)"})) << "no extraAction for the one let through";
    EXPECT_FALSE(Body(second, "pelvis").isKinematic);
    // The second puppet stands near (0, 0, 3), about 5 units from the exit, so a distance above 2
    // rules out a teleport.
    EXPECT_GT(glm::length(Body(second, "pelvis").GetPosition() - Vec3(4, 1.2f, 0)), 2.0f) << "not carried";
}

// Base, which holds the trigger, is a sibling of Pivot and not its parent, so the trigger can be
// moved without moving the barrel or the mouth. The barrel's jerk is 0.3 back and then forth
// again, 0.1 s each way.
constexpr const char* CannonLevel = R"({"name": "Cannon", "children": [
    {"name": "Notes", "components": [{"type": "NoteTaker"}]},
    {"name": "Base", "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [1.5, 2.5, 1.5]}},
        {"type": "CanonAction", "fields": {
            "canonTurningPivot": "Pivot", "canonAnim": "Pivot", "placingPos": "Pivot/Mouth",
            "turningVector": [-40, 0, 0], "turningEase": "InOutSine", "turningDelay": 0.5,
            "jerkAnimation": "Pivot/Barrel",
            "extraAction": [{"target": "Notes", "component": "NoteTaker", "method": "Note", "arg": "captured"}],
            "actionAfterTurning": [{"target": "Notes", "component": "NoteTaker", "method": "Note", "arg": "boom"}]}}]},
    {"name": "Pivot", "transform": {"position": [0, 1, 0]}, "components": [
        {"type": "Animator", "fields": {"controller": "Animations/Arm"}}],
     "children": [
        {"name": "Mouth", "transform": {"position": [0, 0, 1]}},
        {"name": "Barrel", "components": [{"type": "TweenAnimation", "fields": {
            "kind": "LocalMove", "value": [0, 0, -0.3], "relative": true, "duration": 0.1,
            "ease": "OutQuad", "loops": 2, "loopType": "Yoyo"}}]}]}]})";

// Follows one shot from capture to recoil. The record is cleared at the start and after the
// capture, so each comparison covers just its own stage.
TEST_F(TeleportAndCannonTest, ACannonCapturesOnePuppetTurnsThenShootsItWithItsJerk) {
    Ground();
    BuiltPuppet p = MakePuppet("Shot", Vec3(0.0f));
    BuiltPuppet late = MakePuppet("Late", Vec3(0, 0, 6));
    Run(0.5f);
    sent.clear();
    GameObject& cannon = Level(CannonLevel);
    auto& canon = Get<CanonAction>(cannon, "Base");
    Transform& pivot = At(cannon, "Pivot").GetTransform();
    Animator& anim = Get<Animator>(cannon, "Pivot");

    Step(2);
    // The captured puppet is dereferenced on the next line, so a missed capture has to end the
    // test here.
    ASSERT_NE(canon.GetCaptured(), nullptr);
    EXPECT_EQ(canon.GetCaptured()->GetMyPuppet(), p.handler);
    // The puppet's own grab-like going limp is on the bus first.
    EXPECT_EQ(sent, (Lines{"GrabATargetEvent(true, LookTarget)", "StartDragEvent(Shot, true)", "Note(captured)"}))
        << "extraAction at the capture, before the turn ends";
    sent.clear();
    // No pin weight means the ragdoll is limp, and being a child of the mouth makes it follow the
    // barrel as that turns.
    EXPECT_EQ(p.ragdoll->GetPinWeight(), 0.0f);
    EXPECT_EQ(p.handler->GetTransform().GetParent(), &At(cannon, "Pivot/Mouth").GetTransform());
    EXPECT_FALSE(anim.IsInState(CanonAction::ShootTriggerName));

    // A second puppet walking in later is not taken.
    At(cannon, "Base").GetTransform().SetPosition(Vec3(0, 0, 6));
    Run(0.2f);
    EXPECT_EQ(canon.GetCaptured()->GetMyPuppet(), p.handler);
    EXPECT_TRUE(sent.empty());

    // With the 0.2 s above, this is past the 0.5 s turn. The turn of -40 degrees about x is read
    // back as 360 - 40 = 320.
    Run(0.4f);
    EXPECT_NEAR(pivot.GetLocalEulerAngles().x, 320.0f, 0.1f);
    // The trigger may still be blending into the state at this moment, so a running transition
    // counts as well.
    EXPECT_TRUE(anim.IsInState(CanonAction::ShootTriggerName) || anim.IsInTransition())
        << "the turn's end sets Shoot; now " << anim.GetCurrentStateName();

    Transform& barrel = At(cannon, "Pivot/Barrel").GetTransform();
    // Fires by a direct call, so the shot is tested apart from the animation that would otherwise
    // lead to it.
    canon.ThrowThingsOut();
    Step();
    // The direction is read from the mouth after the turn, so the speed is measured along the
    // raised barrel.
    const Vec3 along = At(cannon, "Pivot/Mouth").GetTransform().GetForward();
    EXPECT_GT(glm::dot(Body(p, "pelvis").GetVelocity(), along), 2.0f) << "thrown out of the mouth";
    Step(2);
    EXPECT_EQ(sent, (Lines{"Note(boom)"}));
    EXPECT_EQ(Get<TweenAnimation>(cannon, "Pivot/Barrel").PlayCount(), 1);
    EXPECT_LT(barrel.GetLocalPosition().z, -0.05f) << "the jerk kicks the barrel back";
    // The jerk takes 2 * 0.1 = 0.2 s, so the barrel must be at rest again by now.
    Run(0.3f);
    EXPECT_NEAR(barrel.GetLocalPosition().z, 0.0f, 1e-4f) << "and back where it was";
    (void)late;
}

// With no puppet in the level, both calls must cope without a captured body. The shot comes first,
// so its note "boom" precedes the "captured" of PerformAction.
TEST_F(TeleportAndCannonTest, AShotWithNothingCapturedPlaysOnlyItsEffects) {
    GameObject& cannon = Level(CannonLevel);
    Step();
    Get<CanonAction>(cannon, "Base").ThrowThingsOut();
    Get<CanonAction>(cannon, "Base").PerformAction();
    Step(2);
    EXPECT_EQ(sent, (Lines{"Note(boom)", "Note(captured)"}));
    EXPECT_EQ(Get<TweenAnimation>(cannon, "Pivot/Barrel").PlayCount(), 1);
}

// The designers' prefabs, from their own files: capture, turn, the firing
// animation's event, the shot; a strike; slow motion that wears off.
TEST_F(TeleportAndCannonTest, TheCannonPrefabFiresByItsOwnAnimation) {
    // Unlike the test with inline data, this one never calls ThrowThingsOut, so the jerk can play
    // only if the prefab's own wiring leads to it.
    Ground();
    BuiltPuppet p = MakePuppet("Shot", Vec3(0.0f));
    Run(0.5f);
    auto made = Instantiate("SetPieces/Cannon");
    ASSERT_TRUE(made.Ok()) << made.ErrorText();
    GameObject& cannon = *made.Value();
    // The path "." makes At return the root itself, which is where this prefab keeps its
    // CanonAction.
    auto& canon = Get<CanonAction>(cannon, ".");
    Run(0.1f);
    ASSERT_NE(canon.GetCaptured(), nullptr);
    auto& jerk = Get<TweenAnimation>(cannon, "Pivot/Barrel");
    EXPECT_EQ(jerk.PlayCount(), 0) << "not before the turn ends";
    Run(0.8f);
    EXPECT_EQ(jerk.PlayCount(), 1) << "the Shoot animation's event fired the shot";
}

TEST_F(TeleportAndCannonTest, TheLightningPrefabStrikesThePuppetThatWalksIn) {
    Ground();
    BuiltPuppet p = MakePuppet("Struck", Vec3(0.0f));
    Run(0.3f);
    auto made = Instantiate("SetPieces/Lightning");
    ASSERT_TRUE(made.Ok()) << made.ErrorText();
    Run(0.5f);
    EXPECT_FALSE(p.handler->IsKilled()) << "killed when the shake ends, not at once";
    Run(0.5f);
    EXPECT_TRUE(p.handler->IsKilled());
}

TEST_F(TeleportAndCannonTest, TheSlowmoZoneSlowsTheGameAndWearsOff) {
    Ground();
    auto made = Instantiate("SetPieces/SlowmoZone");
    ASSERT_TRUE(made.Ok()) << made.ErrorText();
    Step();
    // The crate starts 2 units up and falls into the zone, so a plain dynamic body is enough to
    // set it off.
    Crate({0, 2, 0});
    Run(0.3f);
    EXPECT_EQ(Time::TimeScale(), 0.25f);
    Run(1.5f);
    EXPECT_EQ(Time::TimeScale(), 0.25f) << "half a second of game time is two of real time";
    // 0.5 s of game time at scale 0.25 lasts 2 s. The slowdown had begun by 0.3 s, so it is over
    // by 2.3 s at the latest, and this run ends at 2.8 s.
    Run(1.0f);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

} // namespace
} // namespace wf::test
