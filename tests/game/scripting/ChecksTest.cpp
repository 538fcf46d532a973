// Height and angle checks, the roll limit and the wall entrance.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/scripting/AngleCheck.h"
#include "game/scripting/ConstraintAngle.h"
#include "game/scripting/PositionCheck.h"
#include "game/scripting/WallEntrySequence.h"
#include "tests/game/scripting/ScriptingTestScene.h"

namespace wf::test {
namespace {

using Lines = std::vector<std::string>;

class ChecksTest : public ScriptingScene {};

// Both checks watch the same object, so a test of one has to park Watched where the other stays
// quiet. The position to check has x 50 and z -50, far from the places used in the tests, so a
// check that compared more than height would not fire.
constexpr const char* CheckLevel = R"({"name": "Set", "children": [
    {"name": "Notes", "components": [{"type": "NoteTaker"}]},
    {"name": "Watched"},
    {"name": "Height", "components": [{"type": "PositionCheck", "fields": {
        "targetTransform": "Watched", "positionToCheck": [50, 2, -50], "threshold": 0.1,
        "actionToTake": [{"target": "Notes", "component": "NoteTaker", "method": "Note", "arg": "height"}]}}]},
    {"name": "Pitch", "components": [{"type": "AngleCheck", "fields": {
        "targetTransform": "Watched", "targetAngle": 10,
        "actionToTake": [{"target": "Notes", "component": "NoteTaker", "method": "Note", "arg": "angle"}]}}]}]})";

// The band is 2 plus or minus 0.1. 1.85 and 2.15 are off by 0.15 and stay silent; 1.91 is off by
// 0.09 and fires. The last case is inside too but adds nothing, and since sent is not cleared
// between cases, it still expects the single earlier note.
TEST_F(ChecksTest, PositionCheckFiresOnceInsideTheBandWhateverXAndZ) {
    GameObject& level = Level(CheckLevel);
    Transform& watched = At(level, "Watched").GetTransform();
    watched.SetLocalEulerAngles(Vec3(90, 0, 0)); // keeps the angle check quiet
    struct Case { Vec3 at; Lines notes; };
    const Case cases[] = {
        {{0, 1.85f, 0}, {}},
        {{0, 2.15f, 0}, {}},
        {{7, 1.91f, -3}, {"Note(height)"}},
        {{0, 2.0f, 0}, {"Note(height)"}},
    };
    for (const Case& c : cases) {
        watched.SetLocalPosition(c.at);
        Step();
        EXPECT_EQ(sent, c.notes) << c.at.y;
    }
}

// With a target of 10 the limit is 10.5: a pitch of 10.5 fires and 10.6 does not. 0 fires although
// it is 10 degrees away, because there is no lower bound. A fresh level for each case starts with
// a check that has not fired yet.
TEST_F(ChecksTest, AngleCheckIsOneSidedWithHalfADegreeOfSlack) {
    struct Case { float pitch; bool fires; };
    for (const Case c : {Case{10.6f, false}, Case{10.5f, true}, Case{0.0f, true}, Case{45.0f, false}}) {
        GameObject& level = Level(CheckLevel);
        Transform& watched = At(level, "Watched").GetTransform();
        // A height of 100 is far outside the position check's band around 2, so a note can come
        // from the angle check alone.
        watched.SetLocalPosition(Vec3(0, 100, 0));
        watched.SetLocalEulerAngles(Vec3(c.pitch, 0, 0));
        sent.clear();
        // Two frames with one expected note also show that the check does not fire again while the
        // angle still qualifies.
        Step(2);
        EXPECT_EQ(sent, c.fires ? Lines{"Note(angle)"} : Lines{}) << c.pitch;
        Engine::Current().Destroy(level);
        // Lets the old level go before the next pass builds objects with the same names.
        Step();
    }
}

// The limits are compared as plain numbers from 0 to 360, not by the shorter way round. A roll of
// 10 is nearer to 350 on the circle, yet it is below 300 and becomes 300. 355 is cut to 350, 320
// stays, and pitch and yaw are left as they were.
TEST_F(ChecksTest, ConstraintAngleHoldsTheRollBetweenItsLimitsLowerFirst) {
    GameObject& level = Level(R"({"name": "Set", "children": [{"name": "Flap"},
        {"name": "Limit", "components": [{"type": "ConstraintAngle", "fields": {
            "minMaxAngle": [300, 350], "targetTransform": "Flap"}}]}]})");
    Transform& flap = At(level, "Flap").GetTransform();
    struct Case { float roll, held; };
    for (const Case c : {Case{10, 300}, Case{355, 350}, Case{320, 320}, Case{299, 300}}) {
        flap.SetLocalEulerAngles(Vec3(20, 30, c.roll));
        Step();
        const Vec3 e = flap.GetLocalEulerAngles();
        EXPECT_NEAR(e.z, c.held, 0.05f) << c.roll;
        EXPECT_NEAR(e.x, 20.0f, 0.05f);
        EXPECT_NEAR(e.y, 30.0f, 0.05f);
    }
}

// The delay and the move take 0.5 s each, so the sequence ends about 1 s after it starts, with
// Brute going from z = 5 to z = 1.
constexpr const char* WallLevel = R"({"name": "Set", "children": [
    {"name": "Notes", "components": [{"type": "NoteTaker"}]},
    {"name": "Brute", "transform": {"position": [0, 0, 5]}},
    {"name": "Spot", "transform": {"position": [0, 0, 1]}},
    {"name": "Patch"},
    {"name": "Entrance", "components": [{"type": "WallEntrySequence", "fields": {
        "_startDelay": 0.5, "_characterTransform": "Brute", "_targetPosition": "Spot", "_moveDuration": 0.5,
        "_wallPatch": "Patch",
        "OnSequenceComplete": [{"target": "Notes", "component": "NoteTaker", "method": "Note", "arg": "in"}]}}]}]})";

TEST_F(ChecksTest, TheWallBreaksAfterTheDelayAndTheCharacterGoesWhereTheTargetWas) {
    GameObject& level = Level(WallLevel);
    Step();
    // Moving Spot after the first frame shows that the destination was read at the start: Brute
    // must still end at (0, 0, 1).
    At(level, "Spot").GetTransform().SetPosition(Vec3(9, 9, 9));
    Run(0.4f);
    EXPECT_TRUE(At(level, "Patch").IsActiveSelf());
    // About 0.6 s in, the delay is over and the patch is gone, but the move has some 0.4 s left,
    // so the completion event must not have fired.
    Run(0.2f);
    EXPECT_FALSE(At(level, "Patch").IsActiveSelf());
    EXPECT_TRUE(sent.empty());
    Run(0.5f);
    EXPECT_NEAR(glm::length(At(level, "Brute").GetTransform().GetPosition() - Vec3(0, 0, 1)), 0.0f, 1e-3f);
    EXPECT_EQ(sent, (Lines{"Note(in)"}));
}

TEST_F(ChecksTest, DisablingTheEntranceDuringItsDelayLeavesWallAndCharacterAlone) {
    GameObject& level = Level(WallLevel);
    Run(0.2f);
    // Disabled at 0.2 s, inside the delay. The 1.5 s wait is longer than the whole sequence, so a
    // delay that had survived would show in the checks below.
    Get<WallEntrySequence>(level, "Entrance").SetEnabled(false);
    Run(1.5f);
    EXPECT_TRUE(At(level, "Patch").IsActiveSelf());
    EXPECT_EQ(At(level, "Brute").GetTransform().GetPosition(), Vec3(0, 0, 5));
    EXPECT_TRUE(sent.empty());
    Get<WallEntrySequence>(level, "Entrance").SetEnabled(true);
    // Again longer than a full run, so a sequence restarted by enabling would have broken the wall
    // by now.
    Run(1.5f);
    EXPECT_TRUE(At(level, "Patch").IsActiveSelf()) << "re-enabling does not replay it";
}

} // namespace
} // namespace wf::test
