// Levels the autoplay was never tuned for, each winnable only one way (a
// throw keeps its grab's depth, so puppets far apart in depth meet only
// through what the level offers): the autoplay must find that way.
#include <gtest/gtest.h>

#include "tests/e2e/AppRun.h"

namespace wf::test {
namespace {

class UnseenLevelsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(UnseenLevelsTest, TheAutoplayWinsIt) {
    const AppRun run = AutoplayLevel(GetParam(), 1, WEBFLING_UNSEEN_LEVELS);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("autoplay: 1 of 1 levels won"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Levels, UnseenLevelsTest,
                         ::testing::Values("StaggeredTrio",       // three depths, one puppet on a block
                                           "DamagerEachDepth",    // a saw in each puppet's depth
                                           "BarrelBetweenDepths", // a blast that reaches the far depth
                                           "BehindGlass",         // panes to break before a grab
                                           "FencedCrowd",         // a spiked ball over the fence
                                           "CannonAcross",        // the far puppet along the cannon's heading
                                           "PortalToTheBack"));   // the portal's exit at the far depth

// Both puppets stand behind the camera: nobody in sight to press on, so the
// autoplay restarts the level as a player would, a bounded number of times,
// and then gives up on it at the time limit.
TEST(UnseenLevels, NobodyInSightRestartsTheLevelAFewTimesThenGivesUp) {
    const AppRun run = AutoplayLevel("OutOfSight", 1, WEBFLING_UNSEEN_LEVELS);
    const std::string restart = "autoplay: OutOfSight looks stuck (nobody standing in sight); restarting it";
    int restarts = 0;
    for (auto at = run.output.find(restart); at != std::string::npos; at = run.output.find(restart, at + 1)) ++restarts;
    EXPECT_EQ(restarts, 3) << run.output;
    EXPECT_NE(run.output.find("autoplay: Level 1 (OutOfSight): NOT WON in 60.0 s of game time, 0 throws"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("autoplay: 0 of 1 levels won"), std::string::npos) << run.output;
}

} // namespace
} // namespace wf::test
