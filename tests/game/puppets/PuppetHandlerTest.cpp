/*
 * Tests the life of a puppet through its handler: a grab makes it limp, a release ramps the pins
 * back and moves the parent under the hips, and a break kills it for good. The tests act through
 * the draggable parts or the handler, advance frames, and check pin weight, ragdoll state, body
 * velocities and the exact order of announced events. Many cases interrupt one phase with another,
 * because the ramp and the delayed parent move outlive the call that started them and must be
 * stopped by a new grab or a break.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/animation/Animator.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/core/GameTrace.h"
#include "game/core/PrefsHandler.h"
#include "game/presentation/AudioManager.h"
#include "game/puppets/DraggableProfile.h"
#include "game/puppets/PuppetHandler.h"
#include "tests/game/puppets/PuppetTestScene.h"

namespace wf::test {
namespace {

using Lines = std::vector<std::string>;

class PuppetHandlerTest : public PuppetScene {
protected:
    // A puppet standing on the ground, settled, with its designer actions noted.
    BuiltPuppet StandingPuppet(PuppetOptions options = {}) {
        // The notes are bound before the puppet settles, and the record is cleared last, so a test
        // sees just what its own actions cause. Binding adds a second call to holdingAction, next
        // to the handler's own.
        Ground();
        BuiltPuppet p = MakePuppet("A", Vec3(0.0f), options);
        NoteTaker::Bind(p.handler->holdingAction, "holding");
        NoteTaker::Bind(p.handler->releasingAction, "releasing");
        NoteTaker::Bind(p.handler->weightResettingAction, "resetting");
        Run(0.5f);
        sent.clear();
        return p;
    }
    static float Shape(const BuiltPuppet& p, const char* name) { return p.mesh->GetBlendShapeWeight(std::string_view(name)); }
    // Thrown by its left forearm, let go of, and 0.1 s into its recovery: the
    // pins are coming back and the parent move is still pending.
    static DraggableProfile& ReleasedAndRecovering(const BuiltPuppet& p) {
        // The parent move is due half the 0.5 s blend time after the release, at 0.25 s. Stopping
        // at 0.1 s therefore leaves both the ramp and the move unfinished, which the two
        // expectations confirm before a test interrupts them.
        DraggableProfile& hand = *p.Part("lowerArmLeft");
        hand.Attach();
        Launch(p, {2.0f, 1.0f, 0.0f});
        Run(1.0f);
        hand.Release();
        Run(0.1f);
        EXPECT_GT(p.ragdoll->GetPinWeight(), 0.0f);
        EXPECT_TRUE(p.handler->IsInvoking(PuppetHandler::PlaceTheParentAtHipPosName));
        return hand;
    }
};

TEST_F(PuppetHandlerTest, AGrabMakesThePuppetLimpAtOnceAndItCollapses) {
    BuiltPuppet p = StandingPuppet();
    const float standing = HeadHeight(p);
    ASSERT_GT(standing, 1.5f);
    ASSERT_TRUE(p.animator->IsEnabled());

    // No frame runs between this call and the checks below, so the whole change to limp has to
    // happen inside Attach.
    Rigidbody* held = p.Part("lowerArmRight")->Attach();

    EXPECT_EQ(held, &Body(p, "lowerArmRight"));
    EXPECT_EQ(p.ragdoll->GetPinWeight(), 0.0f);
    EXPECT_EQ(p.ragdoll->GetState(), RagdollState::Dead);
    EXPECT_EQ(p.ragdoll->GetStateBlendTime(), 0.0f);
    EXPECT_EQ(Shape(p, "Scream"), 100.0f);
    EXPECT_FALSE(p.animator->IsEnabled()) << "holdingAction disables the animator";
    // Comparing the whole list fixes the order as well as the content: the look target is
    // announced first, then the drag, and the designer's action comes last.
    EXPECT_EQ(sent, (Lines{"GrabATargetEvent(true, LookTarget)", "StartDragEvent(A, true)", "Note(holding)"}));

    Run(1.5f);
    EXPECT_LT(HeadHeight(p), 0.5f) << "a limp puppet falls down";
    EXPECT_EQ(p.ragdoll->GetPinWeight(), 0.0f);
}

TEST_F(PuppetHandlerTest, AReleaseRampsThePinsBackOverTheDelayThenEndsTheHold) {
    BuiltPuppet p = StandingPuppet();
    const float standing = HeadHeight(p);
    DraggableProfile& hand = *p.Part("lowerArmRight");
    hand.Attach();
    Run(1.5f);
    ASSERT_LT(HeadHeight(p), 0.5f);
    // Forgets the grab's events, so the next list holds the release alone.
    sent.clear();

    hand.Release();
    EXPECT_EQ(p.ragdoll->GetState(), RagdollState::Alive);
    EXPECT_EQ(p.ragdoll->GetStateBlendTime(), 0.5f);
    EXPECT_EQ(p.ragdoll->GetPinWeight(), 0.0f) << "the ramp's first step";
    EXPECT_EQ(Shape(p, "Scream"), 0.0f);
    EXPECT_EQ(sent, (Lines{"GrabATargetEvent(false, LookTarget)", "Note(releasing)"}));
    sent.clear();

    float last = 0.0f, endedAt = -1.0f;
    // Steps until the first event arrives, which marks the end of the hold, or gives up after 100
    // frames. A negative endedAt means that nothing has arrived yet, and the time check after the
    // loop then fails.
    for (int frame = 1; frame <= 100 && endedAt < 0.0f; ++frame) {
        Step();
        const float pin = p.ragdoll->GetPinWeight();
        // The ramp may pause but must not fall back, as it would if something else were still
        // zeroing the pins.
        EXPECT_GE(pin, last) << "frame " << frame;
        last = pin;
        if (!sent.empty()) {
            endedAt = frame * Dt;
        } else {
            EXPECT_LT(pin, 1.0f) << "the hold ends with the ramp, frame " << frame;
        }
    }
    // The tolerance is one and a half frames: at 0.02 s a frame, the hold may end on frame 74, 75
    // or 76 around the nominal 1.5 s.
    EXPECT_NEAR(endedAt, 1.5f, 1.5f * Dt) << "weightSettingDelay";
    EXPECT_EQ(sent, (Lines{"StartDragEvent(A, false)", "Note(resetting)"}));
    EXPECT_EQ(p.ragdoll->GetPinWeight(), p.handler->GetNormalPinWeight());
    EXPECT_EQ(p.handler->GetNormalPinWeight(), 1.0f);
    EXPECT_FALSE(p.animator->IsEnabled()) << "only a designer's ActivateAnimator turns it back on";

    Run(2.0f);
    EXPECT_NEAR(HeadHeight(p), standing, 0.05f) << "the pins stood it up again";
}

TEST_F(PuppetHandlerTest, WithNoDelayTheWholeRecoveryHappensInsideTheRelease) {
    PuppetOptions options;
    options.weightSettingDelay = 0.0f;
    BuiltPuppet p = StandingPuppet(options);
    p.Part("head")->Attach();
    Step();
    sent.clear();

    p.Part("head")->Release();
    // With a delay, the releasing note comes before the end of the hold. Without one the ramp
    // finishes inside the call, so the end of the hold and the resetting note move ahead of it.
    EXPECT_EQ(sent, (Lines{"GrabATargetEvent(false, LookTarget)", "StartDragEvent(A, false)", "Note(resetting)",
                           "Note(releasing)"}));
    EXPECT_EQ(p.ragdoll->GetPinWeight(), 1.0f);
}

TEST_F(PuppetHandlerTest, ASecondReleaseRestartsTheRampInsteadOfRunningTwo) {
    BuiltPuppet p = StandingPuppet();
    DraggableProfile& hand = *p.Part("head");
    hand.Attach();
    Run(0.5f);
    hand.Release();
    Run(0.5f);
    const float before = p.ragdoll->GetPinWeight();
    // Released again without a new grab, a third of the way through the 1.5 s ramp.
    hand.Release();
    EXPECT_LT(p.ragdoll->GetPinWeight(), before) << "back to the ramp's start";
    float last = 0.0f;
    // 150 frames are 3 s, twice the ramp's length, so a leftover first ramp would have time to
    // finish too and show up as a second count below.
    for (int frame = 0; frame < 150; ++frame) {
        Step();
        EXPECT_GE(p.ragdoll->GetPinWeight(), last) << "one ramp, never two fighting, frame " << frame;
        last = p.ragdoll->GetPinWeight();
    }
    EXPECT_EQ(Count("StartDragEvent(A, false)"), 1);
    EXPECT_EQ(Count("Note(resetting)"), 1);
    EXPECT_EQ(last, 1.0f);
}

TEST_F(PuppetHandlerTest, AGrabBeforeTheFirstFrameStillRecoversTheDesignersPinWeight) {
    PuppetOptions options;
    options.pinWeight = 0.8f;
    BuiltPuppet p = MakePuppet("A", Vec3(0.0f), options);
    // The grab zeroes the pins before the handler has had a frame. A normal weight read on that
    // first frame would be 0, and the puppet would recover to nothing instead of 0.8.
    p.Part("head")->Attach(); // before the handler's first frame
    Run(0.5f);
    p.Part("head")->Release();
    Run(2.0f);
    EXPECT_EQ(p.handler->GetNormalPinWeight(), 0.8f);
    EXPECT_EQ(p.ragdoll->GetPinWeight(), 0.8f);
}

TEST_F(PuppetHandlerTest, AGrabDuringRecoveryStopsTheRampAndThePendingParentMove) {
    BuiltPuppet p = StandingPuppet();
    DraggableProfile& hand = ReleasedAndRecovering(p);
    const float rootX = p.handler->GetTransform().GetPosition().x;

    hand.Attach();
    EXPECT_EQ(p.ragdoll->GetPinWeight(), 0.0f) << "in the same frame";
    EXPECT_FALSE(p.handler->IsInvoking(PuppetHandler::PlaceTheParentAtHipPosName));
    sent.clear();
    // Long enough for both the 1.5 s ramp and the parent move to have completed, had either
    // survived the grab.
    Run(3.0f);
    EXPECT_EQ(Count("StartDragEvent(A, false)"), 0) << "the interrupted recovery never ends the hold";
    EXPECT_EQ(p.ragdoll->GetPinWeight(), 0.0f);
    // Compared exactly: the parent must not have been written at all, not merely have ended up
    // near its old place.
    EXPECT_EQ(p.handler->GetTransform().GetPosition().x, rootX) << "the parent was not moved";
}

TEST_F(PuppetHandlerTest, ABreakDuringRecoveryEndsTheRecoveryForGood) {
    BuiltPuppet p = StandingPuppet();
    ReleasedAndRecovering(p);
    // Unlike a grab, a break does not zero the pins. It freezes them at the value the ramp had
    // reached, so that value is kept for the comparison below.
    const float pinAtDeath = p.ragdoll->GetPinWeight();
    ASSERT_LT(pinAtDeath, 1.0f);
    const float rootX = p.handler->GetTransform().GetPosition().x;

    p.Part("head")->BreakTheRagDoll();
    sent.clear();
    Run(3.0f);
    EXPECT_EQ(Count("StartDragEvent(A, false)"), 0) << "a dead puppet never ends its hold";
    EXPECT_EQ(Count("Note(resetting)"), 0);
    EXPECT_EQ(p.ragdoll->GetPinWeight(), pinAtDeath) << "the ramp stopped at the break";
    EXPECT_FALSE(p.handler->IsInvoking(PuppetHandler::PlaceTheParentAtHipPosName));
    EXPECT_EQ(p.handler->GetTransform().GetPosition().x, rootX) << "the parent stays where the puppet died";
    EXPECT_EQ(ColliderLayers(p), "Dead");
}

TEST_F(PuppetHandlerTest, AfterAReleaseThePuppetRecoversWhereItLanded) {
    BuiltPuppet p = StandingPuppet();
    const float standing = HeadHeight(p);
    Transform& root = p.handler->GetTransform();
    const Vec3 rootBefore = root.GetPosition();
    DraggableProfile& hand = *p.Part("lowerArmLeft");
    hand.Attach();
    Launch(p, {3.0f, 2.0f, 0.0f});
    Run(1.5f);
    ASSERT_GT(Body(p, "pelvis").GetPosition().x, 2.0f);

    hand.Release();
    // Until the parent moves (half the blend time) the returning pins pull
    // the puppet back towards its old place; the hips are wherever that left them.
    // The delayed call runs after the frame's physics, so the hips seen
    // after that frame are where it found them.
    float hipAtMove = 0.0f;
    // Samples the hips after each frame and leaves once the delayed call is no longer pending, so
    // the last sample belongs to the frame in which the move ran.
    do {
        Step();
        hipAtMove = Body(p, "pelvis").GetPosition().x;
    } while (p.handler->IsInvoking(PuppetHandler::PlaceTheParentAtHipPosName));
    EXPECT_NEAR(root.GetPosition().x, hipAtMove, 1e-5f);
    EXPECT_GT(root.GetPosition().x, 1.0f);
    EXPECT_NEAR(root.GetPosition().y, rootBefore.y, 1e-4f) << "the same flat ground under the hips";
    EXPECT_EQ(root.GetPosition().z, rootBefore.z);
    EXPECT_EQ(p.ragdoll->GetTransform().GetParent(), &root);

    Run(3.0f);
    EXPECT_NEAR(HeadHeight(p), standing, 0.05f);
    EXPECT_NEAR(Body(p, "pelvis").GetPosition().x, root.GetPosition().x, 0.05f)
        << "it stands where its parent went, not where it was grabbed";

    // The move itself: the root slides to the hips' x, nothing of the ragdoll moves.
    Transform& ragdollRoot = p.ragdoll->GetTransform();
    // Detaches the ragdoll while the root is shifted 0.4 to the side, then attaches it again. This
    // opens a known gap between root and hips without carrying the bodies along.
    ragdollRoot.SetParent(nullptr, true);
    root.SetPosition({root.GetPosition().x - 0.4f, rootBefore.y, rootBefore.z});
    ragdollRoot.SetParent(&root, true);
    const Vec3 hip = p.ragdoll->GetMuscles()[0].GetBone()->GetPosition();
    std::vector<Vec3> before;
    for (const Muscle& m : p.ragdoll->GetMuscles()) before.push_back(m.GetBone()->GetPosition());
    const float rootX = root.GetPosition().x;
    const Vec3 targetPelvisBefore = p.ragdoll->GetMuscles()[0].target->GetPosition();
    p.handler->PlaceTheParentAtHipPos();
    // Only x changes: the hips supply it, while y stays at the ground's height and z keeps the
    // root's old value.
    EXPECT_LT(glm::length(root.GetPosition() - Vec3(hip.x, rootBefore.y, rootBefore.z)), 1e-4f);
    // The skeleton's pelvis must travel the same distance as the root, or the pins would pull the
    // bodies towards the old place.
    EXPECT_NEAR(p.ragdoll->GetMuscles()[0].target->GetPosition().x - targetPelvisBefore.x, hip.x - rootX, 1e-5f)
        << "the animated skeleton comes along";
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_LT(glm::length(p.ragdoll->GetMuscles()[i].GetBone()->GetPosition() - before[i]), 1e-5f) << i;
    EXPECT_EQ(p.ragdoll->GetTransform().GetParent(), &root);
}

// Knocked off a ledge 1 m high onto the floor below: the parent comes down
// with the hips, so the puppet stands up on the floor, not back in the air.
TEST_F(PuppetHandlerTest, APuppetKnockedOffALedgeStandsUpOnTheFloorBelow) {
    // The floor's top is at y = 0. The ledge reaches from x = -4 to 0 with its top at y = 1, so
    // the puppet starts 0.6 from the edge.
    StaticBox({0.0f, -0.5f, 0.0f}, {200.0f, 1.0f, 200.0f}, "Floor").SetLayer(Layers::NameToLayer("Ground"));
    StaticBox({-2.0f, 0.5f, 0.0f}, {4.0f, 1.0f, 4.0f}, "Ledge").SetLayer(Layers::NameToLayer("Ground"));
    BuiltPuppet p = MakePuppet("A", Vec3(-0.6f, 1.0f, 0.0f));
    Run(0.5f);
    // Taking off the ledge's height of 1 leaves the head's height above the feet, which can be
    // compared on the floor later.
    const float standing = HeadHeight(p) - 1.0f;
    Transform& root = p.handler->GetTransform();
    DraggableProfile& chest = *p.Part("chest");
    chest.Attach();
    Launch(p, {2.5f, 1.0f, 0.0f});
    Run(1.5f);
    ASSERT_GT(Body(p, "pelvis").GetPosition().x, 0.8f) << "it did not leave the ledge";
    chest.Release();
    Run(5.0f);
    EXPECT_NEAR(root.GetPosition().y, 0.0f, 0.01f) << "the parent stayed on the ledge's height";
    EXPECT_NEAR(HeadHeight(p), standing, 0.05f) << "it stands on the floor";
}

TEST_F(PuppetHandlerTest, ABreakKillsOnceWithTheDeadLookAndWeldsTheChest) {
    Ground();
    GameObject& root = GameObject::Create("A");
    // Added before the build so that the break's PerformAction call on the puppet's root leaves a
    // line in the record.
    root.AddComponent<NotingAction>();
    BuiltPuppet p = PuppetBuilder::Build(root);
    Run(0.5f);
    sent.clear();
    Rigidbody& pelvis = Body(p, "pelvis");
    const Vec3 before = pelvis.GetVelocity();

    p.handler->BreakThePuppet(false);
    EXPECT_TRUE(p.handler->IsKilled());
    for (int i = 0; i < static_cast<int>(p.ragdoll->GetMuscles().size()); ++i)
        EXPECT_TRUE(p.ragdoll->IsDisconnected(i)) << i;
    EXPECT_EQ(p.mesh->GetSharedMaterials().at(0)->name, "PuppetDead");
    EXPECT_EQ(p.mesh->GetSharedMaterials().at(1)->name, "PuppetFace") << "the last face still shows";
    EXPECT_EQ(Shape(p, "Sad"), 100.0f);
    EXPECT_FALSE(p.animator->IsEnabled());
    EXPECT_GT(pelvis.GetVelocity().y - before.y, 1.0f) << "the hips are kicked up";
    EXPECT_EQ(sent, (Lines{"PerformAction()", "GrabATargetEvent(false, LookTarget)", "BrokeARagDoll(A)"}));

    // Tries the three ways into a break used in these tests. None may announce anything more or
    // kick the body again through a second death.
    p.handler->BreakThePuppet(false);
    p.handler->BreakThePuppet(&root.GetTransform());
    p.Part("head")->BreakTheRagDoll();
    EXPECT_EQ(sent.size(), 3u) << "a puppet breaks once";

    const int chestIndex = p.ragdoll->FindMuscle("chest");
    Rigidbody& chest = Body(p, "chest");
    Transform& spine = Body(p, "spine").GetTransform();
    // Four frames make 0.08 s and six make 0.12 s, so the two checks stand on either side of the
    // weld's 0.1 s delay.
    Step(4);
    EXPECT_FALSE(chest.isKinematic) << "welded 0.1 s after the break";
    Step(2);
    EXPECT_TRUE(chest.isKinematic);
    EXPECT_EQ(chest.GetTransform().GetParent(), &spine);
    EXPECT_EQ(chest.GetTransform().GetLocalPosition(), p.handler->chestWeldPosition);
    for (Collider* c : chest.GetGameObject().GetComponentsInChildren<Collider>(true)) EXPECT_FALSE(c->IsEnabled());
    EXPECT_TRUE(p.ragdoll->IsDisconnected(chestIndex));

    Run(2.0f);
    // 0.19 is the length of the builder's chest offset, (0, 0.19, 0). Distance is measured because
    // the body may have turned any way by now.
    EXPECT_NEAR(glm::length(chest.GetTransform().GetPosition() - spine.GetPosition()), 0.19f, 1e-3f)
        << "the chest stays on the spine while the body tumbles";
    EXPECT_EQ(ColliderLayers(p), "Dead");

    // Its remains can still be grabbed, but a dead puppet never recovers.
    sent.clear();
    p.Part("head")->Attach();
    EXPECT_EQ(sent, (Lines{"GrabATargetEvent(true, LookTarget)", "StartDragEvent(A, true)"}));
    EXPECT_EQ(Shape(p, "Scream"), 100.0f);
    sent.clear();
    p.Part("head")->Release();
    Run(2.0f);
    // The message is evaluated only when the expectation fails, so front is not called on an empty
    // record.
    EXPECT_TRUE(sent.empty()) << sent.front();
    EXPECT_EQ(ColliderLayers(p), "Dead");
}

TEST_F(PuppetHandlerTest, ABreakAsksForTheBreakSoundThenThePuppetSound) {
    // The process id keeps test runs going on at the same time out of each other's directory, and
    // the removal clears leftovers from an earlier process with the same id.
    const auto dir = std::filesystem::temp_directory_path() / ("webfling-puppets-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Sends preferences to the temporary directory for the length of the test, so the user's own
    // are not touched. The empty path further down ends the redirection.
    PlayerPrefs::SetDirectory(dir / "prefs");
    GameObject& audio = GameObject::Create("Audio");
    AudioManager& manager = audio.AddComponent<AudioManager>();
    manager.playBg = false;
    for (const char* name : {"Break", "Puppet"}) {
        AudioManager::Sounds slot;
        slot.name = name;
        manager.sounds.push_back(slot);
    }
    BuiltPuppet p = MakePuppet("A", Vec3(0.0f));
    Step();
    const std::string trace = (dir / "trace.jsonl").string();
    // Opened once the puppet is ready, so the trace begins right before the break.
    ASSERT_TRUE(GameTrace::Open(trace));
    p.handler->BreakThePuppet(false);
    // The second break must add no lines, or the list below would be longer than three.
    p.handler->BreakThePuppet(false);
    // Closed before reading, so that the lines are complete in the file.
    GameTrace::Close();
    PlayerPrefs::SetDirectory({});

    std::ifstream in(trace);
    Lines order;
    for (std::string line; std::getline(in, line);) {
        // The quotes belong to the search text, so a name matches as a whole JSON string and not
        // as part of a longer one.
        for (const char* what : {"\"BrokeARagDoll\"", "\"Break\"", "\"Puppet\""})
            if (line.find(what) != std::string::npos) order.push_back(what);
    }
    EXPECT_EQ(order, (Lines{"\"BrokeARagDoll\"", "\"Break\"", "\"Puppet\""}));
    std::filesystem::remove_all(dir);
}

TEST_F(PuppetHandlerTest, ABlastPushesEachMuscleAlongItsOwnUpAxisWhereverItComesFrom) {
    Weightless();
    // Two puppets tilted alike, blasted from opposite sides.
    BuiltPuppet a = MakePuppet("A", {-3.0f, 0.0f, 0.0f});
    BuiltPuppet b = MakePuppet("B", {3.0f, 0.0f, 0.0f});
    GameObject& left = GameObject::Create("BlastLeft");
    GameObject& right = GameObject::Create("BlastRight");
    left.GetTransform().SetPosition({-6.0f, 1.0f, 0.0f});
    right.GetTransform().SetPosition({6.0f, 1.0f, 0.0f});
    for (const BuiltPuppet* p : {&a, &b}) p->handler->GetTransform().SetRotation(math::Euler({40.0f, 180.0f, 30.0f}));
    Step();
    // Limp puppets have no pins pulling on them, so a change in velocity comes from the blast
    // alone.
    for (const BuiltPuppet* p : {&a, &b}) p->Part("head")->Attach();
    Step();

    float mostTilted = 1.0f;
    for (const auto& [p, source] : {std::pair{&a, &left}, std::pair{&b, &right}}) {
        // Velocities are taken just before the blast and read again with no frame in between. The
        // difference is then the impulse itself, without joints or damping.
        std::vector<Vec3> before;
        for (const Muscle& m : p->ragdoll->GetMuscles()) before.push_back(m.body->GetVelocity());
        p->Part("chest")->Explode(&source->GetTransform());
        for (size_t i = 0; i < before.size(); ++i) {
            const Muscle& m = p->ragdoll->GetMuscles()[i];
            const Vec3 up = m.GetBone()->GetUp();
            // An impulse changes velocity by force over mass, so a light muscle is thrown faster
            // than a heavy one. The source's position does not enter, which is why both sides
            // share one formula.
            const Vec3 expected = up * (p->handler->breakingForce / m.body->mass);
            EXPECT_LT(glm::length(m.body->GetVelocity() - before[i] - expected), 1e-4f) << m.name;
            mostTilted = std::min(mostTilted, up.y);
        }
    }
    // An up.y under 0.8 means a tilt of more than about 37 degrees. Without such a muscle, a push
    // along the world's up axis could pass as well.
    EXPECT_LT(mostTilted, 0.8f) << "the muscles were turned, so their up axes are not the world's";
    EXPECT_EQ(Count("BrokeARagDoll(A)"), 1);
    EXPECT_EQ(Count("BrokeARagDoll(B)"), 1);
}

TEST_F(PuppetHandlerTest, HeavyBodiesThrowWithAMultiplierOfExactlyAHundred) {
    Weightless();
    // The designer values lie on both sides of 100, so the heavy cases show a replacement and
    // neither a minimum nor a maximum.
    const struct {
        bool heavy;
        float designer;
        float expected;
    } cases[] = {{true, 3.0f, 100.0f}, {true, 250.0f, 100.0f}, {false, 3.0f, 3.0f}, {false, 250.0f, 250.0f}};
    float x = 0.0f;
    for (const auto& c : cases) {
        // Set before the puppet is built, so it is in place whenever the handler settles its
        // multiplier.
        PrefsHandler::UseHeavyRb = c.heavy;
        PuppetOptions options;
        options.throwingForceMultiplier = c.designer;
        BuiltPuppet p = MakePuppet("P", {x += 4.0f, 0.0f, 0.0f}, options);
        Step();
        EXPECT_EQ(p.handler->throwingForceMultiplier, c.expected) << c.heavy << " " << c.designer;
        Rigidbody& hip = Body(p, "pelvis");
        const Vec3 before = hip.GetVelocity();
        p.handler->ThrowInASpecificDirection({0.0f, 0.5f, 0.0f});
        // The direction has length 0.5 and must count as such: the heavy impulse is 0.5 * 15 * 100
        // = 750, where a normalised direction would give 1500.
        EXPECT_NEAR(hip.GetVelocity().y - before.y, 0.5f * 15.0f * c.expected / hip.mass, 1e-3f)
            << "the direction is not normalised";
    }
}

TEST_F(PuppetHandlerTest, ThrowsGoLimpAndPushTheHipsTowardsTheirTarget) {
    Weightless();
    // The first two targets are too close to give a direction and must add no push. In the last,
    // (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8), so distance does not change the strength.
    const struct {
        const char* name;
        Vec3 targetOffset; // from the handler
        Vec3 direction;    // of the push
    } cases[] = {
        {"at its own position", Vec3(0.0f), Vec3(0.0f)},
        {"closer than the epsilon", {0.000005f, 0.0f, 0.0f}, Vec3(0.0f)},
        {"to the right", {2.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {"above and behind", {0.0f, 3.0f, 4.0f}, {0.0f, 0.6f, 0.8f}},
    };
    float x = 0.0f;
    for (const auto& c : cases) {
        BuiltPuppet p = MakePuppet("P", {x += 4.0f, 0.0f, 0.0f});
        GameObject& target = GameObject::Create("Target");
        // Placed relative to the handler, not the hips. Measured from the hips, which stand
        // higher, the first case would have a direction and push downwards.
        target.GetTransform().SetPosition(p.handler->GetTransform().GetPosition() + c.targetOffset);
        Step();
        Rigidbody& hip = Body(p, "pelvis");
        // A kinematic body ignores impulses, so the throw has to release the hips before it pushes
        // them.
        hip.isKinematic = true;
        const Vec3 before = hip.GetVelocity();
        sent.clear();
        p.handler->ThrowTowards(&target.GetTransform());
        EXPECT_FALSE(hip.isKinematic) << c.name;
        EXPECT_EQ(Count("StartDragEvent(P, true)"), 1) << c.name;
        EXPECT_EQ(p.ragdoll->GetPinWeight(), 0.0f) << c.name;
        const Vec3 push = hip.GetVelocity() - before;
        EXPECT_LT(glm::length(push - c.direction * (p.handler->GetThrowingForce() / hip.mass)), 1e-3f) << c.name;
        if (c.direction == Vec3(0.0f)) {
            // Exact equality also catches NaN, which normalising a zero vector would put into the
            // velocity.
            EXPECT_EQ(hip.GetVelocity(), before) << c.name << ": no impulse at all";
        }
    }

    BuiltPuppet p = MakePuppet("F", {x += 4.0f, 0.0f, 0.0f});
    Step();
    Rigidbody& hip = Body(p, "pelvis");
    const Vec3 before = hip.GetVelocity();
    p.handler->ThrowForward();
    EXPECT_EQ(p.ragdoll->GetState(), RagdollState::Dead);
    // Despite the method's name, the expected push runs along the handler's up axis.
    const Vec3 expected = p.handler->GetTransform().GetUp() * (p.handler->GetThrowingForce() / hip.mass);
    EXPECT_LT(glm::length(hip.GetVelocity() - before - expected), 1e-3f);
}

TEST_F(PuppetHandlerTest, DontSetTheWeightBackLeavesThePuppetLimpAndHeld) {
    BuiltPuppet p = StandingPuppet();
    p.handler->dontSetTheWeightBack = true;
    DraggableProfile& hand = *p.Part("lowerArmRight");
    hand.Attach();
    Run(0.5f);
    sent.clear();
    hand.Release();
    Run(3.0f);
    // The state and the pins part ways here: the ragdoll counts as Alive again, yet without a ramp
    // nothing pulls it upright.
    EXPECT_EQ(p.ragdoll->GetState(), RagdollState::Alive);
    EXPECT_EQ(p.ragdoll->GetPinWeight(), 0.0f);
    EXPECT_EQ(sent, (Lines{"GrabATargetEvent(false, LookTarget)", "Note(releasing)"}));
    // Since the hold is not ended, the colliders keep the held layer and all the parts still
    // report being attached.
    EXPECT_EQ(ColliderLayers(p), "HeldPuppet");
    for (DraggableProfile* part : p.parts) EXPECT_TRUE(part->IsAttached());
}

TEST_F(PuppetHandlerTest, UnregisterTakesOnlyItsOwnCallOffTheHoldingAction) {
    BuiltPuppet p = StandingPuppet();
    // One call is the handler's own and the other is the note bound in StandingPuppet. After
    // Unregister just the note is left, so a grab no longer switches the animator off.
    ASSERT_EQ(p.handler->holdingAction.CallCount(), 2u);
    p.handler->Unregister();
    EXPECT_EQ(p.handler->holdingAction.CallCount(), 1u);
    p.Part("head")->Attach();
    EXPECT_TRUE(p.animator->IsEnabled());
    EXPECT_EQ(Count("Note(holding)"), 1);
}

TEST_F(PuppetHandlerTest, ChestAndSpineIndicesThatNameNoMuscleAreLoggedAndTheChestIsLeftAlone) {
    // The cases are a chest index past the end, a negative spine index, and two valid indices that
    // name the same muscle, which cannot be welded to itself.
    const struct {
        int chest, spine;
        const char* logged;
    } cases[] = {{99, 1, "chestBoneIndex is 99"}, {2, -1, "spineBoneIndex is -1"}, {2, 2, "cannot be welded"}};
    float x = 0.0f;
    for (const auto& c : cases) {
        BuiltPuppet p = MakePuppet("P", {x += 4.0f, 0.0f, 0.0f});
        p.handler->chestBoneIndex = c.chest;
        p.handler->spineBoneIndex = c.spine;
        Step();
        LogCapture log;
        p.handler->BreakThePuppet(false);
        // Runs past the weld's 0.1 s delay, so a chest that was going to be welded would be
        // kinematic by now.
        Run(0.2f);
        EXPECT_EQ(log.Count(LogLevel::Warning, c.logged), 1) << log.All();
        EXPECT_NE(log.All().find("puppet 'P'"), std::string::npos);
        EXPECT_FALSE(Body(p, "chest").isKinematic);
    }
}

} // namespace
} // namespace wf::test
