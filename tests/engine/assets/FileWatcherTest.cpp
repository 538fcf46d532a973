// Both watchers see the ways an editor puts new content in a file, and only
// for the files watched.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "engine/assets/InotifyFileWatcher.h"
#include "engine/assets/PollingFileWatcher.h"
#include "tests/engine/assets/AssetTestUtil.h"

namespace wf::test {
namespace {

namespace fs = std::filesystem;

class FileWatcherTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (std::string(GetParam()) == "inotify") {
            std::string error;
            watcher = InotifyFileWatcher::Open(error);
            ASSERT_TRUE(watcher) << error;
        } else {
            watcher = std::make_unique<PollingFileWatcher>();
        }
        dir.Write("NewLevels/Level1.json", "{}");
        dir.Write("NewLevels/Other.json", "{}");
        dir.Write("Props/Crate.json", "{\"name\": \"Crate\"}");
        watcher->Watch({level, crate, dir / "Props/Barrel.json"});
        ASSERT_TRUE(watcher->TakeChanges().empty());
    }
    std::vector<fs::path> Changes() { return watcher->TakeChanges(); }

    TempDir dir;
    fs::path level = dir / "NewLevels/Level1.json";
    fs::path crate = dir / "Props/Crate.json";
    std::unique_ptr<FileWatcher> watcher;
};

TEST_P(FileWatcherTest, SeesEachWayOfSavingOnceAndOnlyForWatchedFiles) {
    EXPECT_EQ(watcher->Kind(), std::string(GetParam()));
    // Written in place.
    dir.Write("NewLevels/Level1.json", "{\"name\": \"Level1\"}");
    EXPECT_EQ(Changes(), std::vector<fs::path>{level});
    EXPECT_TRUE(Changes().empty()) << "a change is told once";

    // A new file renamed over the old one, as most editors save.
    dir.Write("Props/.Crate.json.swp", "{\"name\": \"Crate\", \"layer\": 3}");
    ASSERT_EQ(std::rename((dir / "Props/.Crate.json.swp").c_str(), crate.c_str()), 0);
    EXPECT_EQ(Changes(), std::vector<fs::path>{crate});

    // Deleted, seen, then made again.
    fs::remove(level);
    EXPECT_EQ(Changes(), std::vector<fs::path>{level});
    dir.Write("NewLevels/Level1.json", "{\"name\": \"Level1\", \"active\": true}");
    EXPECT_EQ(Changes(), std::vector<fs::path>{level});

    // Deleted and made again between two looks: still a change.
    fs::remove(crate);
    dir.Write("Props/Crate.json", "{}");
    EXPECT_EQ(Changes(), std::vector<fs::path>{crate});

    // A watched file that did not exist appears.
    dir.Write("Props/Barrel.json", "{}");
    EXPECT_EQ(Changes(), std::vector<fs::path>{dir / "Props/Barrel.json"});

    // Files not watched, beside watched ones, are not told.
    dir.Write("NewLevels/Other.json", "{\"name\": \"Other\"}");
    dir.Write("NewLevels/New.json", "{}");
    EXPECT_TRUE(Changes().empty());
}

TEST_P(FileWatcherTest, AWatchReplacesTheSetAndKeepsWhatIsStillWatched) {
    dir.Write("NewLevels/Level1.json", "{\"name\": \"Level1\"}"); // before the new set: still told
    dir.Write("Props/Crate.json", "{\"name\": \"Crate B\"}");      // dropped from the set: not told
    watcher->Watch({level, dir / "NewLevels/Other.json", dir / "Missing/Folder.json"});
    EXPECT_EQ(Changes(), std::vector<fs::path>{level});

    dir.Write("Props/Crate.json", "{\"name\": \"Crate C\"}");
    dir.Write("NewLevels/Other.json", "{\"name\": \"Other\"}");
    EXPECT_EQ(Changes(), std::vector<fs::path>{dir / "NewLevels/Other.json"});
}

INSTANTIATE_TEST_SUITE_P(Backends, FileWatcherTest, ::testing::Values("inotify", "polling"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace wf::test
