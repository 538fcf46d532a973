// PlayerPrefs: the static facade game code calls: where the file lives, lazy
// opening, Reopen, and the write observer the trace file uses.
#include "engine/prefs/PlayerPrefs.h"

#include "PrefsTestUtil.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>
#include <utility>
#include <vector>

namespace wf {
namespace {

namespace fs = std::filesystem;
using test::EnvGuard;
using test::ParseFile;
using test::TempDir;

// Every test starts with the facade pointed at its own temp folder, and with
// HOME and XDG_DATA_HOME there too, so nothing touches the real home.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::SetWriteObserver(nullptr);
        PlayerPrefs::SetPlatformDefaultDirectory({});
        PlayerPrefs::SetDirectory(dir / "prefs");
    }
    void TearDown() override {
        PlayerPrefs::SetWriteObserver(nullptr);
        PlayerPrefs::SetPlatformDefaultDirectory({});
        PlayerPrefs::SetDirectory({});
    }

    TempDir dir;
    EnvGuard envDir{PlayerPrefs::DirectoryEnvVar, std::nullopt};
    EnvGuard home{"HOME", (dir / "home").string()};
    EnvGuard xdg{"XDG_DATA_HOME", (dir / "xdg").string()};
};

TEST_F(PlayerPrefsTest, AFreshInstallReadsTheGamesDefaults) {
    EXPECT_EQ(PlayerPrefs::GetInt("curLevelIndex", 0), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("levelCount", 1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Sound", 0), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("AdsPersonalized", 1), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("FirstLaunch"));
    EXPECT_EQ(PlayerPrefs::GetString("IABTCF_PurposeConsents", ""), "");
    // Opening made the folder; reading wrote nothing.
    EXPECT_TRUE(fs::is_directory(dir / "prefs"));
    EXPECT_FALSE(fs::exists(dir / "prefs" / "prefs.json"));
}

TEST_F(PlayerPrefsTest, SetGetHasDeleteThroughTheFacade) {
    PlayerPrefs::SetInt("Music", 1);
    PlayerPrefs::SetString("IABTCF_PurposeConsents", "1111011011");
    EXPECT_EQ(PlayerPrefs::GetInt("Music", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetString("IABTCF_PurposeConsents"), "1111011011");
    EXPECT_EQ(PlayerPrefs::GetString("Music", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("IABTCF_PurposeConsents", 3), 3);
    EXPECT_TRUE(PlayerPrefs::HasKey("Music"));
    PlayerPrefs::DeleteKey("Music");
    EXPECT_FALSE(PlayerPrefs::HasKey("Music"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("IABTCF_PurposeConsents"));
    EXPECT_TRUE(PlayerPrefs::IsSaved());
}

TEST_F(PlayerPrefsTest, WritesReachTheDiskBehindTheGameAndSurviveAReopen) {
    PlayerPrefs::SetInt("curLevelIndex", 4);
    PlayerPrefs::SetInt("levelCount", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("levelCount"), 5) << "read back at once, before the write";
    ASSERT_TRUE(PlayerPrefs::Flush());
    auto file = ParseFile(dir / "prefs" / "prefs.json");
    ASSERT_TRUE(file);
    EXPECT_EQ((*file)["ints"]["curLevelIndex"], 4);
    EXPECT_EQ(PrefsStore::OpenDirectory(dir / "prefs").GetInt("levelCount"), 5);

    // A change made behind the facade's back shows after Reopen only: the
    // facade keeps the file in memory between calls.
    PrefsStore::OpenDirectory(dir / "prefs").SetInt("curLevelIndex", 9);
    EXPECT_EQ(PlayerPrefs::GetInt("curLevelIndex"), 4);
    PlayerPrefs::Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("curLevelIndex"), 9);
    EXPECT_EQ(PlayerPrefs::GetInt("levelCount"), 5);
}

TEST_F(PlayerPrefsTest, WritingBehindOrNotTheFileEndsWithTheLastValues) {
    // Behind, changes in a burst may share a write; without it each change
    // is one write, on disk when it returns. Either way the file ends whole
    // with every last value, and a normal close loses nothing.
    for (const bool behind : {true, false}) {
        SCOPED_TRACE(behind ? "behind" : "at once");
        PlayerPrefs::SetWriteBehind(behind);
        PlayerPrefs::Reopen();
        const long before = PlayerPrefs::FileWrites();
        for (int i = 1; i <= 50; ++i) PlayerPrefs::SetInts({{"curLevelIndex", i % 7}, {"levelCount", i}});
        PlayerPrefs::SetInt("Music", behind ? 1 : 0);
        if (!behind) {
            EXPECT_EQ(PrefsStore::OpenDirectory(dir / "prefs").GetInt("levelCount"), 50);
        }
        EXPECT_EQ(PlayerPrefs::FileWrites() - before, 51);
        PlayerPrefs::Reopen(); // as an exit does: waits for the writer
        auto file = ParseFile(dir / "prefs" / "prefs.json");
        ASSERT_TRUE(file);
        EXPECT_EQ((*file)["ints"]["levelCount"], 50);
        EXPECT_EQ((*file)["ints"]["curLevelIndex"], 50 % 7);
        EXPECT_EQ((*file)["ints"]["Music"], behind ? 1 : 0);
        EXPECT_TRUE(PlayerPrefs::IsSaved());
        PlayerPrefs::DeleteAll();
    }
    PlayerPrefs::SetWriteBehind(true);
}

TEST_F(PlayerPrefsTest, AnotherStoreOfTheGameOnTheFolderLeavesTheWritesBehindAlone) {
    // A second store of the same process (a tool reading the progress) must
    // not take the writer's temp file for one a kill left behind.
    for (int i = 1; i <= 40; ++i) {
        PlayerPrefs::SetInt("levelCount", i);
        EXPECT_EQ(PrefsStore::OpenDirectory(dir / "prefs").GetInt("Music", 0), 0);
    }
    EXPECT_TRUE(PlayerPrefs::Flush());
    EXPECT_EQ(ParseFile(dir / "prefs" / "prefs.json").value()["ints"]["levelCount"], 40);
}

TEST_F(PlayerPrefsTest, TheDefaultFolderIsSdlsPrefPathOnLinux) {
    PlayerPrefs::SetDirectory({});
    EXPECT_EQ(PlayerPrefs::DefaultDirectory(), dir / "xdg" / "webfling" / "webfling");
    EXPECT_EQ(PlayerPrefs::Directory(), dir / "xdg" / "webfling" / "webfling");
    EXPECT_EQ(PlayerPrefs::FilePath(), dir / "xdg" / "webfling" / "webfling" / "prefs.json");
    PlayerPrefs::SetInt("Vibrations", 1);
    PlayerPrefs::Flush();
    EXPECT_EQ(ParseFile(dir / "xdg" / "webfling" / "webfling" / "prefs.json").value()["ints"]["Vibrations"], 1);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "xdg" / "webfling").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "SDL makes its folders 0700";

    {
        EnvGuard trailingSlash{"XDG_DATA_HOME", (dir / "xdg").string() + "/"};
        EXPECT_EQ(PlayerPrefs::DefaultDirectory(), dir / "xdg" / "webfling" / "webfling");
    }
    {
        EnvGuard noXdg{"XDG_DATA_HOME", std::nullopt};
        EXPECT_EQ(PlayerPrefs::DefaultDirectory(), dir / "home" / ".local" / "share" / "webfling" / "webfling");
    }
    {
        EnvGuard emptyXdg{"XDG_DATA_HOME", ""};
        EXPECT_EQ(PlayerPrefs::DefaultDirectory(), dir / "home" / ".local" / "share" / "webfling" / "webfling");
    }
    {
        // Without HOME the password database names the home folder.
        EnvGuard noXdg{"XDG_DATA_HOME", std::nullopt};
        EnvGuard noHome{"HOME", std::nullopt};
        const fs::path fallback = PlayerPrefs::DefaultDirectory();
        EXPECT_EQ(fallback.filename(), "webfling");
        EXPECT_EQ(fallback.parent_path().parent_path().filename(), "share");
    }
}

TEST_F(PlayerPrefsTest, SetDirectoryBeatsTheEnvironmentWhichBeatsTheDefaults) {
    EnvGuard env{PlayerPrefs::DirectoryEnvVar, (dir / "env").string()};
    PlayerPrefs::SetPlatformDefaultDirectory(dir / "platform");

    EXPECT_EQ(PlayerPrefs::Directory(), dir / "prefs"); // SetDirectory
    PlayerPrefs::SetDirectory({});
    EXPECT_EQ(PlayerPrefs::Directory(), dir / "env"); // WEBFLING_PREFS_DIR
    {
        EnvGuard noEnv{PlayerPrefs::DirectoryEnvVar, std::nullopt};
        EXPECT_EQ(PlayerPrefs::Directory(), dir / "platform"); // the app's platform path
        PlayerPrefs::SetPlatformDefaultDirectory({});
        EXPECT_EQ(PlayerPrefs::Directory(), dir / "xdg" / "webfling" / "webfling"); // SDL's rule
    }
    {
        EnvGuard emptyEnv{PlayerPrefs::DirectoryEnvVar, ""};
        EXPECT_EQ(PlayerPrefs::Directory(), dir / "xdg" / "webfling" / "webfling"); // empty means unset
    }

    // The environment is read when the store opens.
    PlayerPrefs::SetInt("k", 1);
    PlayerPrefs::Flush();
    EXPECT_EQ(PrefsStore::OpenDirectory(dir / "env").GetInt("k"), 1);
}

TEST_F(PlayerPrefsTest, ChangingTheFolderOpensTheStoreThere) {
    PlayerPrefs::SetInt("curLevelIndex", 3);
    PlayerPrefs::SetDirectory(dir / "other");
    EXPECT_EQ(PlayerPrefs::Directory(), dir / "other");
    EXPECT_FALSE(PlayerPrefs::HasKey("curLevelIndex"));
    PlayerPrefs::SetInt("curLevelIndex", 8);
    PlayerPrefs::SetDirectory(dir / "prefs");
    EXPECT_EQ(PlayerPrefs::GetInt("curLevelIndex"), 3);
    PlayerPrefs::SetDirectory(dir / "other");
    EXPECT_EQ(PlayerPrefs::GetInt("curLevelIndex"), 8);
}

TEST_F(PlayerPrefsTest, AnOpenStoreKeepsItsFolderWhenTheEnvironmentChanges) {
    PlayerPrefs::SetDirectory({});
    EnvGuard env{PlayerPrefs::DirectoryEnvVar, (dir / "env1").string()};
    PlayerPrefs::SetInt("k", 1); // opens in env1
    EnvGuard env2{PlayerPrefs::DirectoryEnvVar, (dir / "env2").string()};
    EXPECT_EQ(PlayerPrefs::Directory(), dir / "env1");
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
    PlayerPrefs::Reopen();
    EXPECT_EQ(PlayerPrefs::Directory(), dir / "env2");
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
}

TEST_F(PlayerPrefsTest, TheObserverSeesEveryWrite) {
    std::vector<std::pair<std::string, std::string>> seen;
    PlayerPrefs::SetWriteObserver([&](const std::string& key, const std::string& valueText) { seen.emplace_back(key, valueText); });

    PlayerPrefs::SetInt("curLevelIndex", 42);
    PlayerPrefs::SetInt("curLevelIndex", 42); // unchanged, still a write the game made
    PlayerPrefs::SetInt("Sound", -1);
    PlayerPrefs::SetString("IABTCF_PurposeConsents", "say \"hi\"");
    PlayerPrefs::DeleteKey("Sound");
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::Reopen(); // the observer outlives the store
    PlayerPrefs::DeleteAll();

    using Seen = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(seen, (Seen{
                        {"curLevelIndex", "42"},
                        {"curLevelIndex", "42"},
                        {"Sound", "-1"},
                        {"IABTCF_PurposeConsents", "\"say \\\"hi\\\"\""},
                        {"Sound", "null"},
                        {"b", "2"},
                        {"IABTCF_PurposeConsents", "null"},
                        {"b", "null"},
                        {"curLevelIndex", "null"},
                    }));

    PlayerPrefs::SetWriteObserver(nullptr);
    PlayerPrefs::SetInt("after", 1);
    EXPECT_EQ(seen.size(), 9u);
}

TEST_F(PlayerPrefsTest, TheObserverRunsAfterTheWriteAndMayCallBack) {
    std::vector<int> readBack;
    PlayerPrefs::SetWriteObserver([&](const std::string& key, const std::string&) {
        readBack.push_back(PlayerPrefs::GetInt(key, -1)); // no deadlock: called outside the lock
        PlayerPrefs::Flush(); // may wait for the disk from here too
        readBack.push_back(PrefsStore::OpenDirectory(dir / "prefs").GetInt(key, -1));
    });
    PlayerPrefs::SetInt("levelCount", 6);
    EXPECT_EQ(readBack, (std::vector<int>{6, 6}));
}

TEST_F(PlayerPrefsTest, AFailedWriteIsLoggedAndTheGameGoesOn) {
    test::WriteFile(dir / "plain", "not a folder");
    PlayerPrefs::SetDirectory(dir / "plain" / "prefs");
    std::vector<std::string> seen;
    PlayerPrefs::SetWriteObserver([&](const std::string& key, const std::string& value) { seen.push_back(key + "=" + value); });
    LogCapture log;
    PlayerPrefs::SetInt("curLevelIndex", 2);
    EXPECT_EQ(PlayerPrefs::GetInt("curLevelIndex"), 2);
    EXPECT_FALSE(PlayerPrefs::IsSaved());
    EXPECT_GE(log.Count(LogLevel::Error, (dir / "plain" / "prefs" / "prefs.json").string()), 1) << log.All();
    EXPECT_EQ(seen, std::vector<std::string>{"curLevelIndex=2"});
}

TEST_F(PlayerPrefsTest, CallsFromOtherThreadsDoNotRace) {
    // Main thread only by design; the lock keeps stray calls safe anyway.
    auto writer = [](const std::string& key) {
        for (int i = 1; i <= 10; ++i) {
            PlayerPrefs::SetInt(key, i);
            if (PlayerPrefs::GetInt(key) != i) ADD_FAILURE() << key << " lost " << i;
        }
    };
    std::thread a(writer, "a");
    std::thread b(writer, "b");
    a.join();
    b.join();
    PlayerPrefs::Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 10);
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 10);
}

} // namespace
} // namespace wf
