// The set-piece levels as a player meets them: each is won by the autoplay
// in the game itself, headless, with no fault in its level data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ScriptedLevelsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ScriptedLevelsTest, TheAutoplayWinsItCleanly) {
    const fs::path dir = fs::temp_directory_path() / ("webfling-scripted-" + std::to_string(::getpid()) + "-" + GetParam());
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path out = dir / "out.txt";
    const std::string command = std::string(WEBFLING_APP) + " --headless --offline --autoplay --levels 1 --level " +
                                GetParam() + " --prefs-dir " + dir.string() + " > " + out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove_all(dir);
    EXPECT_EQ(status, 0) << text;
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
