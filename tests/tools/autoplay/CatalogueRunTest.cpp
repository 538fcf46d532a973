// The whole catalogue played by the autoplay, as CI runs it, and the gallery
// made from such a run: here over a small catalogue of unseen levels whose
// first cannot be won (its puppets stand too far apart in depth for any
// throw), so a lost level must show in the report and the exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/prefs/PlayerPrefs.h"
#include "tests/e2e/AppRun.h"

namespace wf::test {
namespace {

namespace fs = std::filesystem;

struct ScratchDir {
    fs::path path;
    explicit ScratchDir(const char* tag) {
        std::string pattern = (fs::temp_directory_path() / (std::string("webfling-") + tag + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The player's progress (level 2 stored) in a data folder of the test's own:
// a whole-catalogue run starts at the first level and leaves it alone.
TEST(CatalogueRun, PlaysEveryLevelFromTheFirstReportsEachAndFailsOnALostOne) {
    ScratchDir data("xdg");
    ASSERT_FALSE(data.path.empty());
    ::setenv("XDG_DATA_HOME", data.path.c_str(), 1);
    const fs::path prefsFile = PlayerPrefs::DefaultDirectory() / "prefs.json";
    ::unsetenv("XDG_DATA_HOME");
    fs::create_directories(prefsFile.parent_path());
    const std::string stored = R"({"version": 1, "ints": {"levelCount": 2, "ShownFirst": 1}, "strings": {}})";
    std::ofstream(prefsFile) << stored;

    const AppRun run = RunWebfling("--headless --offline --autoplay --levels all --assets " WEBFLING_UNSEEN_LEVELS,
                                   "XDG_DATA_HOME=" + data.path.string());
    const std::string& text = run.output;
    EXPECT_NE(run.status, 0) << text;
    const auto lost = text.find("autoplay: Level 1 (DepthsApart): NOT WON in 60.0 s of game time, ");
    const auto won = text.find("autoplay: Level 2 (StaggeredTrio): won in ");
    // Throw after throw kills nobody there: the level is restarted afresh
    // before it is given up, its clock going on.
    const auto restarted = text.find("autoplay: DepthsApart looks stuck (throws keep missing); restarting it");
    EXPECT_LT(restarted, lost) << text;
    EXPECT_NE(lost, std::string::npos) << text;
    EXPECT_NE(won, std::string::npos) << text;
    EXPECT_LT(lost, won) << text;
    EXPECT_NE(text.find(" throws\n"), std::string::npos) << text;
    EXPECT_NE(text.find("autoplay: 1 of 2 levels won"), std::string::npos) << text;
    EXPECT_EQ(Read(prefsFile), stored);
}

TEST(Gallery, ShowsEachLevelAtItsStartAndItsWinOnAPage) {
    ScratchDir prefs("gallery-prefs");
    ScratchDir out("gallery");
    const fs::path folder = out.path / "shots";
    const AppRun run = RunWebfling("--offline --gallery " + folder.string() + " --level BehindGlass --assets " +
                                   WEBFLING_UNSEEN_LEVELS + " --prefs-dir " + prefs.path.string());
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string page = Read(folder / "index.html");
    EXPECT_NE(page.find("BehindGlass"), std::string::npos) << page;
    EXPECT_NE(page.find("won in "), std::string::npos) << page;
    for (const char* shot : {"01-BehindGlass-start.png", "01-BehindGlass-won.png"}) {
        EXPECT_NE(page.find(std::string("src=\"") + shot + "\""), std::string::npos) << shot << " in:\n" << page;
        const std::string png = Read(folder / shot);
        ASSERT_GT(png.size(), 8u) << shot;
        EXPECT_EQ(png.substr(1, 3), "PNG") << shot;
    }
    // The start shows the panes whole; the win shows them broken: two different pictures.
    EXPECT_NE(Read(folder / "01-BehindGlass-start.png"), Read(folder / "01-BehindGlass-won.png"));
}

} // namespace
} // namespace wf::test
