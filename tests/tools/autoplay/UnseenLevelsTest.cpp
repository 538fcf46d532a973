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

} // namespace
} // namespace wf::test
