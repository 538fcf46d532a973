/*
 * Runs the app's autoplay on each sandbox level and searches its output for two wins out of two,
 * printing status and output on failure.
 */
#include <gtest/gtest.h>

#include "tests/e2e/AppRun.h"

namespace wf::test {
namespace {

TEST(ToolboxSandboxLevels, TheAutoplayWinsEachOne) {
    for (const char* level : {"ToolboxSandboxProps", "ToolboxSandboxSetPieces"}) {
        const AppRun run = AutoplayLevel(level, 2);
        EXPECT_NE(run.output.find("autoplay: 2 of 2 levels won"), std::string::npos)
            << level << " (exit status " << run.status << "):\n" << run.output;
    }
}

} // namespace
} // namespace wf::test
