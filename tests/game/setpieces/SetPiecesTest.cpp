/*
 * Tests the set-piece components one at a time on small bodies instead of whole puppets. Most
 * tests build a body or object, wire a component to it in code, call it, and then step the scene
 * and read positions, velocities or the record of notes. Delays that run in real time are checked
 * under slow motion, where a game-time delay would last four times as long. The time scale and the
 * link opener are global, so the fixture resets both after each test. The last test loads faulty
 * level data and checks the error text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/IAttractable.h"
#include "game/core/PrefsHandler.h"
#include "game/setpieces/ApplyForce.h"
#include "game/setpieces/ForceApply.h"
#include "game/setpieces/ForcePush.h"
#include "game/setpieces/LinkAttachment.h"
#include "game/setpieces/MagneticField.h"
#include "game/setpieces/PuppetAttraction.h"
#include "game/setpieces/PuppetTeleport.h"
#include "game/setpieces/RbConstraints.h"
#include "game/setpieces/RigidBodyMassAdjuster.h"
#include "tests/game/puppets/PuppetTestScene.h"

namespace wf::test {
namespace {

// What a field asked of a body, per physics step.
class RecordingAttractable : public Component, public IAttractable {
public:
    // Lets a test switch the body between accepting and refusing attraction while the field stays
    // the same.
    bool CanBeAttracted() const override { return can; }
    // Direction and force are stored as one product, so a single signed vector shows both which
    // way and how hard the field pulled.
    void Attract(const Vec3& direction, float force) override { pulls.push_back(direction * force); }
    bool can = true;
    std::vector<Vec3> pulls;
};

class SetPiecesTest : public PuppetScene {
protected:
    void TearDown() override {
        Time::SetTimeScale(1.0f);
        // The opener installed by the link test refers to a local vector of that test, so it must
        // not stay installed once the test is over.
        Application::SetUrlOpener({});
        PuppetScene::TearDown();
    }
    // Makes a small body without gravity, so a change in its velocity comes from the component
    // under test and not from falling.
    static Rigidbody& Body(const std::string& name, const Vec3& at, float mass = 1.0f) {
        GameObject& go = GameObject::Create(name);
        go.GetTransform().SetPosition(at);
        go.AddComponent<SphereCollider>().radius = 0.05f;
        Rigidbody& rb = go.AddComponent<Rigidbody>();
        rb.mass = mass;
        rb.useGravity = false;
        return rb;
    }
};

// The body sits on the +X side of the field, so attraction gives a negative x and repulsion a
// positive one.
TEST_F(SetPiecesTest, TheFieldFollowsTheInverseSquareLawBetweenItsDeadZoneAndItsRadius) {
    Weightless();
    struct Case {
        float distance;
        bool attract;
        float expected; // signed along +X, where the body sits
    };
    // strength 8: 8 at 1 m, a quarter at 2 m, nothing inside 0.25 m or beyond the radius.
    for (const Case c : {Case{0.2f, true, 0.0f}, Case{1.0f, true, -8.0f}, Case{2.0f, true, -2.0f},
                         Case{1.0f, false, 8.0f}, Case{2.0f, false, 2.0f}, Case{4.9f, true, -8.0f / (4.9f * 4.9f)},
                         Case{5.2f, true, 0.0f}}) {
        // Each case gets its own engine, so fields and bodies of earlier cases cannot add to the
        // pull. Project physics and zero gravity belong to the setup and have to be applied again.
        Engine fresh;
        UseProjectPhysics();
        Weightless();
        GameObject& fieldObject = GameObject::Create("Field");
        auto& field = fieldObject.AddComponent<MagneticField>();
        field.attractionStrength = 8.0f;
        field.attractionRadius = 5.0f;
        field.attract = c.attract;
        Rigidbody& body = Body("Body", {c.distance, 0.0f, 0.0f});
        auto& recorder = body.GetGameObject().AddComponent<RecordingAttractable>();
        Step();
        // No call at all counts as zero pull, which is what the dead zone and the space beyond the
        // radius should give. At 2 m the law gives 8 / 4 = 2, and at 4.9 m it gives 8 / 24.01,
        // about 0.33.
        const float pulled = recorder.pulls.empty() ? 0.0f : recorder.pulls.front().x;
        EXPECT_NEAR(pulled, c.expected, 1e-4f) << c.distance << " m, attract " << c.attract;
        // One step may ask for a pull at most once. A second call would double the force.
        EXPECT_LE(recorder.pulls.size(), 1u);
        if (!recorder.pulls.empty()) {
            EXPECT_NEAR(recorder.pulls.front().y, 0.0f, 1e-6f);
            // The same body at the same place now refuses, so an empty record can be due only to
            // the refusal.
            recorder.can = false;
            recorder.pulls.clear();
            Step();
            EXPECT_TRUE(recorder.pulls.empty()) << "a body that cannot be attracted is left alone";
        }
    }
}

TEST_F(SetPiecesTest, AnAttractedBodyIsPulledInThenStopsAtOnceAndFreezesAfterRealTime) {
    Weightless();
    GameObject& fieldObject = GameObject::Create("Field");
    auto& field = fieldObject.AddComponent<MagneticField>();
    field.attractionStrength = 20.0f;
    field.attractionRadius = 6.0f;
    Rigidbody& body = Body("Body", {3.0f, 0.0f, 0.0f});
    // Starts frozen, so the test can show that switching attraction on is what hands the body to
    // physics.
    body.isKinematic = true;
    auto& attraction = body.GetGameObject().AddComponent<PuppetAttraction>();
    attraction.rb.Reset(&body);
    attraction.attractionDelay = 0.5f;
    Step();
    EXPECT_FALSE(attraction.CanBeAttracted()) << "out of reach until asked";
    attraction.SetAttraction(true);
    EXPECT_FALSE(body.isKinematic);
    Run(0.5f);
    EXPECT_LT(body.GetVelocity().x, -0.5f) << "pulled towards the field";

    // In slow motion the two clocks differ: 0.5 s of game time would now take 2 real seconds, so a
    // freeze timed by the game clock would come too late for the check below.
    Time::SetTimeScale(0.25f);
    attraction.SetAttraction(false);
    EXPECT_FALSE(attraction.CanBeAttracted()) << "the field lets go at once";
    const Vec3 speed = body.GetVelocity();
    // At 0.4 s the 0.5 s delay is still running: the pull has ended but the body keeps drifting at
    // its last speed. The next run takes it to 0.6 s, past the delay.
    Run(0.4f);
    EXPECT_FALSE(body.isKinematic);
    EXPECT_NEAR(body.GetVelocity().x, speed.x, 1e-3f) << "no more pull";
    Run(0.2f);
    EXPECT_TRUE(body.isKinematic) << "frozen 0.5 s of real time later, slow motion or not";

    // Attracted again before a release's delay ends: that release freezes nothing.
    attraction.SetAttraction(false);
    attraction.SetAttraction(true);
    // Twice the release delay, so a freeze left over from the cancelled release would have struck
    // by now.
    Run(1.0f);
    EXPECT_FALSE(body.isKinematic);
    EXPECT_TRUE(attraction.CanBeAttracted());
}

TEST_F(SetPiecesTest, ConstraintsFreezeOnlyPositionsAndFreezeXAxisHoldsDepthToo) {
    Rigidbody& body = Body("Body", Vec3(0.0f));
    auto& constraints = body.GetGameObject().AddComponent<RbConstraints>();
    constraints.rb.Reset(&body);
    using C = RigidbodyConstraints;
    // Freezing x also freezes z, which keeps the body from sliding in depth.
    constraints.FreezeXAxis();
    EXPECT_EQ(body.constraints, C::FreezePositionX | C::FreezePositionZ);
    // Each call replaces the constraints instead of adding to them: after this one the x freeze is
    // gone and only z is left.
    constraints.FreezeZAxis();
    EXPECT_EQ(body.constraints, C::FreezePositionZ);
    constraints.UnFreezeAll();
    EXPECT_EQ(body.constraints, C::None);
}

// A push waits 0.2 s, moves for 0.5 s, announces itself, and returns within 0.3 s. The restart
// comes at about 0.5 s, in the middle of the move.
TEST_F(SetPiecesTest, APushRestartedWhileRunningStartsOverFromWhereTheObjectIs) {
    GameObject& door = GameObject::Create("Door");
    auto& push = GameObject::Create("Pusher").AddComponent<ForcePush>();
    push._objectTransform.Reset(&door.GetTransform());
    push._endPosition = {0.0f, 0.0f, 4.0f};
    push._rotationPunch = {0.0f, 90.0f, 0.0f};
    push._startDelay = 0.2f;
    push._pushMoveDuration = 0.5f;
    push._pushRotateDuration = 0.5f;
    push._resetDuration = 0.3f;
    push._pushEase = Ease::Linear;
    push._resetEase = Ease::Linear;
    NoteTaker::Bind(push._onComplete, "pushed");
    Step();

    push.PushObject();
    Run(0.2f);
    EXPECT_NEAR(door.GetTransform().GetPosition().z, 0.0f, 1e-4f) << "waiting out the start delay";
    // About 0.3 s into a linear move of 4 units in 0.5 s, the door should be near 2.4. The wide
    // bounds only make sure that it is neither at the start nor at the end.
    Run(0.3f);
    const float midway = door.GetTransform().GetPosition().z;
    EXPECT_GT(midway, 1.0f);
    EXPECT_LT(midway, 3.5f);

    push.PushObject();
    // Still inside the second push's 0.2 s delay, so the door must not have moved. A first push
    // still running would carry it on.
    Run(0.16f);
    EXPECT_NEAR(door.GetTransform().GetPosition().z, midway, 1e-3f) << "the delay again, from where it stood";
    Run(0.6f);
    // The first push would have finished by now as well, so a count of 1 shows that the restart
    // cancelled it along with its event.
    EXPECT_EQ(Count("Note(pushed)"), 1) << "only the last push completes";
    Run(0.5f);
    // The return goes to where the door stood before the first push, not to the midway point at
    // which the second one began.
    EXPECT_NEAR(glm::length(door.GetTransform().GetPosition()), 0.0f, 1e-3f) << "back at the start";
    EXPECT_NEAR(door.GetTransform().GetEulerAngles().y, 0.0f, 0.5f);
    EXPECT_FALSE(push.IsPushing());

    push.PushObject();
    push.KillAllSequence();
    // A full push reaches its event after 0.2 + 0.5 = 0.7 s, so one second is enough to show that
    // it was cancelled.
    Run(1.0f);
    EXPECT_EQ(Count("Note(pushed)"), 1) << "a killed push never completes";
}

TEST_F(SetPiecesTest, ImpulsesScaleWithTheDirectionAndPointAwayFromTheTarget) {
    Weightless();
    Rigidbody& a = Body("A", {0.0f, 0.0f, 0.0f}, 2.0f);
    Rigidbody& b = Body("B", {5.0f, 0.0f, 0.0f}, 2.0f);
    // Both bodies start kinematic, and the impulse has to release them, since a kinematic body
    // does not respond to one.
    a.isKinematic = b.isKinematic = true;
    auto& unit = a.GetGameObject().AddComponent<ApplyForce>();
    unit.rb.Reset(&a);
    unit.direction = {0.0f, 1.0f, 0.0f};
    unit.forceAmount = 4.0f;
    auto& doubled = b.GetGameObject().AddComponent<ApplyForce>();
    doubled.rb.Reset(&b);
    doubled.direction = {0.0f, 2.0f, 0.0f};
    doubled.forceAmount = 4.0f;
    Step();
    unit.ApplyForceToThis();
    doubled.ApplyForceToThis();
    Step();
    EXPECT_FALSE(a.isKinematic);
    // The speed gained is direction times amount over mass: 1 * 4 / 2 = 2 here and 2 * 4 / 2 = 4
    // for the other body, because the direction is not normalised.
    EXPECT_NEAR(a.GetVelocity().y, 2.0f, 1e-3f) << "4 N s on 2 kg";
    EXPECT_NEAR(b.GetVelocity().y, 4.0f, 1e-3f) << "a direction of length 2 pushes twice as hard";

    GameObject& blast = GameObject::Create("Blast");
    blast.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    a.SetVelocity(Vec3(0.0f));
    auto& away = a.GetGameObject().AddComponent<ForceApply>();
    away.rb.Reset(&a);
    away.forceAmount = 6.0f;
    a.GetGameObject().GetTransform().SetPosition({0.0f, 0.0f, -2.0f});
    Step();
    // Clears whatever speed the first part and the move left, so the next reading holds this
    // impulse alone.
    a.SetVelocity(Vec3(0.0f));
    away.ApplyForce(&blast.GetTransform());
    Step();
    // The body is 2 units from the blast, yet it gains 6 / 2 = 3 and not 6. Here the direction is
    // normalised, so distance does not scale the push.
    EXPECT_NEAR(a.GetVelocity().z, -3.0f, 1e-2f) << "6 N s on 2 kg, away from the blast";
    EXPECT_NEAR(a.GetVelocity().x, 0.0f, 1e-3f);
}

TEST_F(SetPiecesTest, BodiesAreFourTimesHeavierOnlyInTheHeavyMode) {
    for (const bool heavy : {false, true}) {
        // The mode is a global switch, so it is set before the adjuster is added to the body.
        PrefsHandler::UseHeavyRb = heavy;
        Rigidbody& body = Body(heavy ? "Heavy" : "Light", Vec3(0.0f), 3.0f);
        body.GetGameObject().AddComponent<RigidBodyMassAdjuster>();
        Step(2);
        // 3 * 4 = 12 after two steps also shows that the factor is applied once and not on each
        // step, which would give 48.
        EXPECT_FLOAT_EQ(body.mass, heavy ? 12.0f : 3.0f) << "heavy " << heavy;
    }
}

TEST_F(SetPiecesTest, OnlyWebLinksAreOpened) {
    std::vector<std::string> opened;
    // Records the links instead of opening them, so the test can see exactly what would have been
    // passed on to the system.
    Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto& link = GameObject::Create("Link").AddComponent<LinkAttachment>();
    // Two web schemes are mixed with a file path, a script, an app link and an empty string. Only
    // http and https may get through, in the order they were tried.
    for (const char* url : {"https://example.org/more", "http://example.org", "file:///etc/passwd",
                            "javascript:alert(1)", "intent://open", ""}) {
        link.url = url;
        link.OpenTheLink();
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/more", "http://example.org"}));
}

TEST_F(SetPiecesTest, ATeleportedHipWaitsStillForATenthOfARealSecondAtTheExit) {
    Rigidbody& hip = Body("Hip", Vec3(0.0f));
    auto& teleport = hip.GetGameObject().AddComponent<PuppetTeleport>();
    teleport.hipBone.Reset(&hip);
    Step();
    EXPECT_EQ(teleport.TeleportMe(), &hip);
    EXPECT_TRUE(hip.isKinematic);
    // Undoes the freeze and gives the hip some speed, so the checks after the exit call show that
    // ReenableAtExit itself stops and holds the body.
    hip.isKinematic = false;
    hip.SetVelocity({3.0f, 0.0f, 0.0f});
    Time::SetTimeScale(0.25f);
    teleport.ReenableAtExit();
    EXPECT_TRUE(hip.isKinematic);
    EXPECT_EQ(hip.GetVelocity(), Vec3(0.0f));
    // Still held after four steps and free after six. Counted in game time, the hold would last
    // four times as many steps at this scale.
    Step(4);
    EXPECT_TRUE(hip.isKinematic);
    Step(2);
    EXPECT_FALSE(hip.isKinematic) << "0.1 s of real time, slow motion or not";
}

TEST_F(SetPiecesTest, BadLevelValuesAreNamedByFileObjectAndField) {
    const char* text = R"({"name": "Level", "children": [
        {"name": "Door", "components": [{"type": "ForcePush", "fields": {"_pushEase": "Wobbly", "_startDelay": 0.5}}]},
        {"name": "Kicker", "components": [{"type": "ApplyForce", "fields": {"direction": "up", "forceAmount": 3}}]},
        {"name": "Link", "components": [{"type": "LinkAttachment", "fields": {"url": 7}}]}]})";
    auto prefab = Prefab::Parse("NewLevels/Bad", "NewLevels/Bad.json", text, false);
    // The text is valid JSON, so parsing succeeds. The bad values come to light only when the
    // components are created from it.
    ASSERT_TRUE(prefab);
    auto made = Instantiate(*prefab.Value());
    // All three faults are expected in one text, so creation must carry on past the first bad
    // field and collect the rest.
    const std::string errors = made.ErrorText();
    for (const char* expected : {"Level/Door: component ForcePush: field \"_pushEase\"",
                                 "Level/Kicker: component ApplyForce: field \"direction\"",
                                 "Level/Link: component LinkAttachment: field \"url\""})
        EXPECT_NE(errors.find(expected), std::string::npos) << expected << " in:\n" << errors;
    EXPECT_NE(errors.find("NewLevels/Bad.json"), std::string::npos);
    EXPECT_NE(errors.find("Wobbly"), std::string::npos);
}

} // namespace
} // namespace wf::test
