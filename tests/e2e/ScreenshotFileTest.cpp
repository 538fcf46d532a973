// Where F12 saves and under which name: the user's pictures folder, else the
// game's data folder, or the run's --screenshots folder; time-stamped names
// that never replace a picture already there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/ScreenshotFile.h"
#include "tests/e2e/PlaySession.h"

namespace wf::test {
namespace {

using app::ScreenshotFile;
namespace fs = std::filesystem;

// The environment variables of the test, put back as they were.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        _had = std::getenv(name) != nullptr;
        if (value.empty()) unsetenv(name);
        else setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (_had) setenv(_name, _old.c_str(), 1);
        else unsetenv(_name);
    }

private:
    const char* _name;
    std::string _old;
    bool _had = false;
};

TEST(ScreenshotFile, NamesCarryTheTimeAndNeverReplaceAPicture) {
    TempDir folder("shots");
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 26;
    local.tm_hour = 5;
    local.tm_min = 41;
    local.tm_sec = 30;
    local.tm_isdst = -1;
    const std::time_t at = std::mktime(&local);
    const fs::path first = ScreenshotFile::NextFree(folder.path, at);
    EXPECT_EQ(first, folder.path / "webfling-20261226-054130.png");
    // Three in the same second, each kept.
    std::ofstream(first) << "a";
    const fs::path second = ScreenshotFile::NextFree(folder.path, at);
    EXPECT_EQ(second, folder.path / "webfling-20261226-054130-2.png");
    std::ofstream(second) << "b";
    EXPECT_EQ(ScreenshotFile::NextFree(folder.path, at), folder.path / "webfling-20261226-054130-3.png");
    // A later second starts its own name.
    EXPECT_EQ(ScreenshotFile::NextFree(folder.path, at + 1), folder.path / "webfling-20261226-054131.png");
}

TEST(ScreenshotFile, TheFolderIsTheRunsThenThePicturesFolderThenTheGamesData) {
    TempDir home("home");
    ScopedEnv homeVar("HOME", home.path.string());
    ScopedEnv pictures("XDG_PICTURES_DIR", "");
    ScopedEnv config("XDG_CONFIG_HOME", "");
    ScopedEnv data("XDG_DATA_HOME", (home.path / "data").string());

    EXPECT_EQ(ScreenshotFile::Folder("/tmp/my-shots"), fs::path("/tmp/my-shots")) << "--screenshots wins";
    // No pictures folder at all: the game's data folder.
    EXPECT_EQ(ScreenshotFile::Folder(""), home.path / "data" / "webfling" / "webfling" / "screenshots");
    // The desktop's own pictures folder, named in user-dirs.dirs (another language's name).
    fs::create_directories(home.path / ".config");
    fs::create_directories(home.path / "Bilder");
    std::ofstream(home.path / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                               "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                               "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(ScreenshotFile::Folder(""), home.path / "Bilder" / "webfling");
    // The environment's, when it names a folder.
    fs::create_directories(home.path / "Shots");
    ScopedEnv named("XDG_PICTURES_DIR", (home.path / "Shots").string());
    EXPECT_EQ(ScreenshotFile::Folder(""), home.path / "Shots" / "webfling");
}

} // namespace
} // namespace wf::test
