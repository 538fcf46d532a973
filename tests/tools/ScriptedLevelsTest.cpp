// The set-piece levels as a player meets them: each is won by the autoplay
// in the game itself, headless, with no fault in its level data.
#include <gtest/gtest.h>

#include "tests/e2e/AppRun.h"

namespace wf::test {
namespace {

class ScriptedLevelsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ScriptedLevelsTest, TheAutoplayWinsItCleanly) {
    const AppRun run = AutoplayLevel(GetParam(), 1);
    const std::string& text = run.output;
    EXPECT_EQ(run.status, 0) << text;
    EXPECT_NE(text.find("autoplay: 1 of 1 levels won"), std::string::npos) << text;
    // Loading faults name their file; none may name a level or a set piece.
    for (const char* bad : {"NewLevels/", "SetPieces/", "Levels/", "[error]"})
        EXPECT_EQ(text.find(bad), std::string::npos) << "\"" << bad << "\" in:\n" << text;
}

INSTANTIATE_TEST_SUITE_P(Levels, ScriptedLevelsTest,
                         ::testing::Values("ScriptSandboxTriggers", "ScriptSandboxCannon", "ScriptSandboxMovers",
                                           "ScriptSandboxChecks", "Scripted1", "Scripted2", "Scripted3", "Scripted4",
                                           "Scripted5", "Scripted6"));

} // namespace
} // namespace wf::test
