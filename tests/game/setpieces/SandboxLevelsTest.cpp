#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Plays one level by name, twice, in a fresh preference folder; returns what
// the app printed.
std::string PlayTwice(const std::string& level) {
    std::string pattern = (fs::temp_directory_path() / "webfling-toolbox-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "could not make a preference folder";
    const fs::path prefs = pattern;
    const fs::path out = prefs / "out.txt";
    std::string command = WEBFLING_APP;
    command += " --headless --offline --autoplay --levels 2 --level ";
    command += level;
    command += " --prefs-dir " + prefs.string() + " > " + out.string() + " 2>/dev/null";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code ec;
    fs::remove_all(prefs, ec);
    if (status != 0) text += "\n(exit status " + std::to_string(status) + ")";
    return text;
}

TEST(ToolboxSandboxLevels, TheAutoplayWinsEachOne) {
    for (const char* level : {"ToolboxSandboxProps", "ToolboxSandboxSetPieces"}) {
        const std::string text = PlayTwice(level);
        EXPECT_NE(text.find("autoplay: 2 of 2 levels won"), std::string::npos) << level << ":\n" << text;
    }
}

} // namespace
