// The app as a user mistypes it: each bad command line gets one line saying
// what is wrong and a failed exit, at once (a hang shows as the time-out's
// status); outputs that cannot be written are said, not skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "tests/common/ProgramRun.h"

namespace wf::test {
namespace {

namespace fs = std::filesystem;

// `timeout` ends a run that hangs, with status 124.
ProgramRun RunApp(const std::string& args) { return RunProgram("timeout 60 " + std::string(WEBFLING_APP) + " " + args); }

// Each test gets a fresh preference folder, made before its body and deleted after it, so no run
// sees what another saved.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so the path is taken into `folder` only after
        // the call.
        std::string pattern = (fs::temp_directory_path() / "webfling-cli-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports a failed removal through `ec` instead of throwing out of
        // the teardown.
        fs::remove_all(folder, ec);
    }
    // The leading space lets this be appended straight onto an argument string.
    std::string Prefs() const { return " --prefs-dir " + folder.string(); }
    fs::path folder;
};

TEST_F(CommandLineTest, EachBadCommandLineGetsOneLineAndAFailedExit) {
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"--headless --dt 0", "--dt"},
        {"--headless --dt -1", "--dt"},
        {"--headless --autoplay --dt nan", "--dt"},
        {"--headless --frames -5", "--frames"},
        {"--headless --bounce", "--bounce"},
        {"--headless --assets /nonexistent/webfling-assets", "/nonexistent/webfling-assets"},
        {"--headless --screenshot shot.png", "--screenshot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramRun run = RunApp(std::string(c.args) + Prefs());
        EXPECT_NE(run.status, 0) << run.output;
        // 124 is also non-zero, so a hang would pass the check above; it is ruled out here.
        EXPECT_NE(run.status, 124) << "hung";
        // Counts newlines: a second line of output gives 2 and fails, and so does a message
        // without its line end, at 0.
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
    EXPECT_FALSE(fs::exists("shot.png"));
}

TEST_F(CommandLineTest, ATraceOverThePreferenceFileIsRefusedAndTheProgressKept) {
    const fs::path prefs = folder / "prefs.json";
    const std::string progress = R"({"version": 1, "ints": {"curLevelIndex": 4, "levelCount": 5}, "strings": {}})";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // app starts.
    std::ofstream(prefs) << progress;
    const ProgramRun run = RunApp("--headless --offline --frames 5 --trace " + prefs.string() + Prefs());
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("is the preference file"), std::string::npos) << run.output;
    std::ifstream in(prefs);
    // Compared byte for byte: rewriting the same values in another layout would fail too.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), progress);
}

TEST_F(CommandLineTest, ATraceThatCannotBeWrittenIsSaid) {
    // On Linux /dev/full opens normally and fails each write with "no space left", so the error
    // arises while writing, not at opening.
    const ProgramRun run = RunApp("--headless --offline --frames 30 --trace /dev/full" + Prefs());
    EXPECT_NE(run.output.find("trace: writing failed"), std::string::npos) << run.output;
}

} // namespace
} // namespace wf::test
