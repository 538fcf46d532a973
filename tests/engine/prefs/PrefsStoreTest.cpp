// PrefsStore: values, types, persistence, the file's shape, corrupt files kept
// aside, and writes that fail (the value stays in memory).
#include "engine/prefs/PrefsStore.h"

#include "PrefsTestUtil.h"
#include "engine/core/Log.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace wf {
namespace {

namespace fs = std::filesystem;
using test::ParseFile;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Names in the folder other than the file itself and its lock.
std::vector<std::string> Leftovers(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The lock is passed over along with the file itself, so an empty result means that no
        // temp file and no .corrupt copy was left behind.
        if (name != "prefs.json" && name != "prefs.json.lock") names.push_back(name);
    }
    // directory_iterator promises no order, so the names are sorted to let callers compare them
    // with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// ---- values -----------------------------------------------------------------

TEST(PrefsStoreTest, MissingFileReadsEmptyWithoutLogging) {
    TempDir dir;
    // The capture has to exist before the store, or messages logged while the file is being opened
    // would be missed.
    LogCapture log;
    PrefsStore store = PrefsStore::OpenDirectory(dir.Path());
    EXPECT_EQ(store.FilePath(), dir / "prefs.json");
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_FALSE(store.HasKey("curLevelIndex"));
    // With nothing changed in memory there is nothing waiting to be written, so a store without a
    // file counts as saved.
    EXPECT_TRUE(store.IsSaved());
    EXPECT_TRUE(log.Lines().empty()) << log.All();
    // Reading creates nothing.
    EXPECT_FALSE(fs::exists(dir / "prefs.json"));
}

TEST(PrefsStoreTest, AbsentKeysReadAsTheirDefaults) {
    TempDir dir;
    PrefsStore store = PrefsStore::OpenDirectory(dir.Path());
    EXPECT_EQ(store.GetInt("curLevelIndex", 0), 0);
    EXPECT_EQ(store.GetInt("levelCount", 1), 1);
    EXPECT_EQ(store.GetInt("AdsPersonalized", 1), 1);
    // Without a second argument the fallback is 0 for an int and the empty text for a string.
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetString("IABTCF_PurposeConsents", "none"), "none");
    EXPECT_EQ(store.GetString("missing"), "");
}

TEST(PrefsStoreTest, SetThenGetHasAndDelete) {
    TempDir dir;
    PrefsStore store = PrefsStore::OpenDirectory(dir.Path());
    store.SetInt("Sound", 1);
    store.SetInt("curLevelIndex", 7);
    store.SetString("IABTCF_PurposeConsents", "1111011011");
    EXPECT_EQ(store.GetInt("Sound", 0), 1);
    EXPECT_EQ(store.GetInt("curLevelIndex", 0), 7);
    EXPECT_EQ(store.GetString("IABTCF_PurposeConsents"), "1111011011");
    EXPECT_TRUE(store.HasKey("Sound"));
    EXPECT_TRUE(store.HasKey("IABTCF_PurposeConsents"));
    // Ints and strings come back in one list, sorted by byte value: capitals sort before small
    // letters, so "Sound" stands ahead of "curLevelIndex".
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"IABTCF_PurposeConsents", "Sound", "curLevelIndex"}));

    store.SetInt("Sound", 0); // overwrite
    // The default differs from the stored value on purpose: 0 can only come from the store, while
    // 5 would mean the key was not found.
    EXPECT_EQ(store.GetInt("Sound", 5), 0);

    store.DeleteKey("Sound");
    EXPECT_FALSE(store.HasKey("Sound"));
    EXPECT_EQ(store.GetInt("Sound", 5), 5);
    store.DeleteKey("never-there"); // harmless
    // Deleting a key that was not there must not leave the store waiting for a write.
    EXPECT_TRUE(store.IsSaved());

    store.DeleteAll();
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_EQ(store.GetInt("curLevelIndex", 3), 3);
    EXPECT_EQ(store.GetString("IABTCF_PurposeConsents", "d"), "d");
    EXPECT_TRUE(store.IsSaved());
}

TEST(PrefsStoreTest, AKeyOfTheOtherTypeReadsAsTheDefault) {
    TempDir dir;
    PrefsStore store = PrefsStore::OpenDirectory(dir.Path());
    store.SetInt("n", 5);
    store.SetString("s", "12");
    EXPECT_EQ(store.GetString("n", "def"), "def");
    // The text "12" is not converted to a number; a key found under the other type gives the
    // caller's default, here -9.
    EXPECT_EQ(store.GetInt("s", -9), -9);
    EXPECT_TRUE(store.HasKey("n"));
    EXPECT_TRUE(store.HasKey("s"));

    // Setting the other type replaces the value, in memory and on disk.
    store.SetString("n", "now text");
    EXPECT_EQ(store.GetInt("n", 4), 4);
    EXPECT_EQ(store.GetString("n"), "now text");
    auto file = ParseFile(store.FilePath());
    ASSERT_TRUE(file);
    // The old int has to leave the file as well. A key present under both "ints" and "strings" is
    // treated as a bad entry at the next open, as the KeyInBoth case below shows.
    EXPECT_FALSE((*file)["ints"].contains("n"));
    EXPECT_EQ((*file)["strings"]["n"], "now text");
}

TEST(PrefsStoreTest, ValuesSurviveAReopen) {
    TempDir dir;
    const std::string key = "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87"; // "ключ"
    // Quote, backslash, newline and tab must be escaped in JSON, and the last two characters take
    // three bytes each in UTF-8, so this covers both escaping and multi-byte text.
    const std::string text = "quote \" backslash \\ newline \n tab \t \xE6\x97\xA5\xE6\x9C\xAC";
    {
        // This store is destroyed at the end of the block, so the reopened one can only know what
        // reached the file.
        PrefsStore store = PrefsStore::OpenDirectory(dir.Path());
        store.SetInt("max", INT32_MAX);
        store.SetInt("min", INT32_MIN);
        store.SetInt("zero", 0);
        store.SetInt("", 42); // the empty key is a key like any other
        store.SetString(key, text);
        store.SetString("empty", "");
        store.SetInt("gone", 1);
        store.DeleteKey("gone");
    }
    LogCapture log;
    PrefsStore reopened = PrefsStore::OpenDirectory(dir.Path());
    EXPECT_TRUE(log.Lines().empty()) << log.All();
    EXPECT_EQ(reopened.GetInt("max"), INT32_MAX);
    EXPECT_EQ(reopened.GetInt("min"), INT32_MIN);
    // Asking with 9 tells a stored zero from a missing key; the empty string below is checked in
    // the same way with "x".
    EXPECT_EQ(reopened.GetInt("zero", 9), 0);
    EXPECT_EQ(reopened.GetInt("", 0), 42);
    EXPECT_EQ(reopened.GetString(key), text);
    EXPECT_TRUE(reopened.HasKey("empty"));
    EXPECT_EQ(reopened.GetString("empty", "x"), "");
    EXPECT_FALSE(reopened.HasKey("gone"));
}

TEST(PrefsStoreTest, EveryChangeIsOnDiskWhenItReturns) {
    TempDir dir;
    PrefsStore store = PrefsStore::OpenDirectory(dir.Path());
    const fs::path file = store.FilePath();

    store.SetInt("levelCount", 2);
    // The file is parsed while the store is still open, so a store that saved only in its
    // destructor would fail here.
    EXPECT_EQ(ParseFile(file).value()["ints"]["levelCount"], 2);
    store.SetString("label", "a");
    EXPECT_EQ(ParseFile(file).value()["strings"]["label"], "a");
    store.DeleteKey("levelCount");
    EXPECT_FALSE(ParseFile(file).value()["ints"].contains("levelCount"));
    store.DeleteAll();
    EXPECT_TRUE(ParseFile(file).value()["strings"].empty());
    // And a second store on the same file sees it without any flush.
    store.SetInt("curLevelIndex", 11);
    EXPECT_EQ(PrefsStore(file).GetInt("curLevelIndex"), 11);
}

// ---- the file -----------------------------------------------------------------

TEST(PrefsStoreTest, TheFileHasAStableShape) {
    TempDir dir;
    PrefsStore store = PrefsStore::OpenDirectory(dir.Path());
    // "b" is set before "a", yet the text expected below lists "a" first: the keys are written
    // sorted, not in the order they were set.
    store.SetInt("b", 2);
    store.SetInt("a", -1);
    store.SetString("z", "x");
    // The whole text is compared, so a change of indentation, member order or final newline in the
    // writer shows up here.
    EXPECT_EQ(ReadFile(store.FilePath()), "{\n"
                                          "  \"version\": 1,\n"
                                          "  \"ints\": {\n"
                                          "    \"a\": -1,\n"
                                          "    \"b\": 2\n"
                                          "  },\n"
                                          "  \"strings\": {\n"
                                          "    \"z\": \"x\"\n"
                                          "  }\n"
                                          "}\n");
    // Both objects stay in the file even when empty, because a file that lacks "ints" or "strings"
    // is set aside as corrupt when read.
    store.DeleteAll();
    EXPECT_EQ(ReadFile(store.FilePath()), "{\n  \"version\": 1,\n  \"ints\": {},\n  \"strings\": {}\n}\n");
}

TEST(PrefsStoreTest, ReadsAHandWrittenFile) {
    TempDir dir;
    // The members are in another order than the store writes them and there is no white space, so
    // reading must not depend on the layout. "big" is the largest value a 32-bit int holds.
    WriteFile(dir / "prefs.json",
              R"({"strings":{"IABTCF_PurposeConsents":"1111"},"version":1,"ints":{"curLevelIndex":3,"neg":-5,"big":2147483647}})");
    LogCapture log;
    PrefsStore store = PrefsStore::OpenDirectory(dir.Path());
    EXPECT_TRUE(log.Lines().empty()) << log.All();
    EXPECT_EQ(store.GetInt("curLevelIndex"), 3);
    EXPECT_EQ(store.GetInt("neg"), -5);
    EXPECT_EQ(store.GetInt("big"), INT32_MAX);
    EXPECT_EQ(store.GetString("IABTCF_PurposeConsents"), "1111");
}

TEST(PrefsStoreTest, CreatesItsFolderLikeSdl) {
    TempDir dir;
    const fs::path folder = dir / "a" / "b";
    // Opening alone must create both missing levels, "a" and "b"; no value has been set when the
    // folders are checked.
    PrefsStore store = PrefsStore::OpenDirectory(folder);
    ASSERT_TRUE(fs::is_directory(folder));
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The mask 0777 cuts off the file type bits that st_mode also carries, leaving only the
    // permissions to compare.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((dir / "a").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    store.SetInt("x", 1);
    ASSERT_EQ(::stat(store.FilePath().c_str(), &st), 0);
    // 0077 picks out the bits for group and others; whichever of them is set makes the result
    // non-zero.
    EXPECT_EQ(st.st_mode & 0077, 0u) << "the file is the player's own";
}

TEST(PrefsStoreTest, LeavesNoTempFileAndReplacesAStaleOne) {
    TempDir dir;
    {
        PrefsStore store = PrefsStore::OpenDirectory(dir.Path());
        store.SetInt("a", 1);
    }
    // A kill between creating the temp file and the rename leaves it behind.
    WriteFile(dir / "prefs.json.tmp", "{\"half");
    // The capture starts after the stale file is in place: finding one is a normal result of a
    // kill and must not be reported.
    LogCapture log;
    PrefsStore store = PrefsStore::OpenDirectory(dir.Path());
    EXPECT_TRUE(log.Lines().empty()) << log.All();
    EXPECT_EQ(store.GetInt("a"), 1);
    store.SetInt("b", 2);
    EXPECT_EQ(Leftovers(dir.Path()), std::vector<std::string>{});
}

// Whatever lies at a temp name is neither followed nor in the way: each save
// makes a fresh temp file.
TEST(PrefsStoreTest, ALinkOrFolderAtTheTempPathIsNeitherFollowedNorInTheWay) {
    TempDir dir;
    const fs::path file = dir / "prefs.json";
    {
        // The store is opened before the link and the folder appear, so clearing up at open cannot
        // help it; the saves themselves have to cope with them.
        PrefsStore store(file);
        store.SetInt("a", 1);
        WriteFile(dir / "victim", "someone else's file");
        fs::create_symlink(dir / "victim", dir / "prefs.json.tmp");
        fs::create_directory(dir / "prefs.json.tmp.folder");
        LogCapture log;
        for (int i = 2; i <= 3; ++i) {
            store.SetInt("a", i);
            EXPECT_TRUE(store.IsSaved());
            EXPECT_EQ(ParseFile(file).value()["ints"]["a"], i);
        }
        EXPECT_TRUE(log.Lines().empty()) << log.All();
    }
    // Had a save written through the link, this file would now hold preferences.
    EXPECT_EQ(ReadFile(dir / "victim"), "someone else's file");
    // The saves left the link where it was; only the open further down removes it.
    EXPECT_TRUE(fs::is_symlink(dir / "prefs.json.tmp"));
    // The next game to open the folder takes the link away (not its target);
    // a folder is not its to remove.
    PrefsStore next(file);
    EXPECT_EQ(next.GetInt("a"), 3);
    EXPECT_EQ(Leftovers(dir.Path()), (std::vector<std::string>{"prefs.json.tmp.folder", "victim"}));
    EXPECT_EQ(ReadFile(dir / "victim"), "someone else's file");
}

TEST(PrefsStoreTest, AnUnchangedValueIsNotRewritten) {
    TempDir dir;
    PrefsStore store = PrefsStore::OpenDirectory(dir.Path());
    store.SetInt("a", 1);
    store.SetString("s", "v");
    // The inode number identifies the file itself rather than its name, so it shows whether a new
    // file was put in place even when the content and size are the same.
    struct stat before {};
    ASSERT_EQ(::stat(store.FilePath().c_str(), &before), 0);
    store.SetInt("a", 1);
    store.SetString("s", "v");
    // Deleting an absent key changes nothing, so it must not cause a write either.
    store.DeleteKey("absent");
    struct stat after {};
    ASSERT_EQ(::stat(store.FilePath().c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino) << "each real write renames a new file into place";
    store.SetInt("a", 2);
    ASSERT_EQ(::stat(store.FilePath().c_str(), &after), 0);
    // The old file still occupies its inode while the new one is being written beside it, so after
    // a real write the two numbers must differ.
    EXPECT_NE(before.st_ino, after.st_ino);
}

TEST(PrefsStoreTest, InvalidUtf8IsRepairedAndLogged) {
    TempDir dir;
    PrefsStore store = PrefsStore::OpenDirectory(dir.Path());
    LogCapture log;
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, the "b" would become part of the escape.
    store.SetString("s", "a\xFF" "b");
    EXPECT_EQ(log.Count(LogLevel::Error, "not valid UTF-8"), 1) << log.All();
    const std::string repaired = "a\xEF\xBF\xBD" "b"; // U+FFFD
    EXPECT_EQ(store.GetString("s"), repaired);
    EXPECT_TRUE(store.IsSaved());
    // A second store reads the repaired text from disk, so memory and file agree on the
    // replacement.
    EXPECT_EQ(PrefsStore(store.FilePath()).GetString("s"), repaired);
}

// ---- corrupt files --------------------------------------------------------------

struct CorruptCase {
    // Used as the ending of the test's name, so it must be unique within its list and made of
    // letters, digits or underscores.
    const char* name;
    // A std::string rather than a char pointer, because the Binary case starts with a zero byte
    // and passes its length of 3 explicitly.
    std::string content;
    const char* whatIsWrong; // part of the warning
};

// googletest finds this by its name and argument type and uses it to print a parameter, so reports
// show the case name and not raw file bytes.
void PrintTo(const CorruptCase& c, std::ostream* out) { *out << c.name; }

// Cases in which the file as a whole is unusable and no key is kept. They are separate from
// PrefsStoreBadEntryTest because the outcome differs: there the good keys stay.
class PrefsStoreCorruptTest : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(PrefsStoreCorruptTest, IsKeptAsideWithOneWarningAndReadsEmpty) {
    const CorruptCase& c = GetParam();
    TempDir dir;
    const fs::path file = dir / "prefs.json";
    WriteFile(file, c.content);
    {
        LogCapture log;
        PrefsStore store(file);
        EXPECT_TRUE(store.Keys().empty());
        EXPECT_EQ(store.GetInt("curLevelIndex", 0), 0);
        // Exactly one line in total, together with the three counts of one that follow, means a
        // single warning names the file, the fault and the copy. It is an ASSERT because those
        // counts say little once the total is wrong.
        ASSERT_EQ(log.Lines().size(), 1u) << log.All();
        EXPECT_EQ(log.Count(LogLevel::Warning, file.string()), 1) << log.All();
        EXPECT_EQ(log.Count(LogLevel::Warning, c.whatIsWrong), 1) << log.All();
        EXPECT_EQ(log.Count(LogLevel::Warning, file.string() + ".corrupt"), 1) << log.All();

        // The bad file is moved away, not copied, and nothing takes its place until the next
        // write.
        EXPECT_FALSE(fs::exists(file));
        ASSERT_TRUE(fs::exists(dir / "prefs.json.corrupt"));
        EXPECT_EQ(ReadFile(dir / "prefs.json.corrupt"), c.content);

        // New writes work.
        store.SetInt("curLevelIndex", 4);
        EXPECT_TRUE(store.IsSaved());
        EXPECT_EQ(log.Lines().size(), 1u) << log.All();
    }
    LogCapture log;
    PrefsStore reopened(file);
    EXPECT_TRUE(log.Lines().empty()) << log.All();
    EXPECT_EQ(reopened.GetInt("curLevelIndex"), 4);
    // Neither the later save nor the reopening may touch the copy that was set aside.
    EXPECT_EQ(ReadFile(dir / "prefs.json.corrupt"), c.content);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PrefsStoreCorruptTest,
    ::testing::Values(
        CorruptCase{"Empty", "", "not valid JSON"},
        CorruptCase{"Truncated", R"({"version": 1, "ints": {"curLev)", "not valid JSON"},
        CorruptCase{"Binary", std::string("\x00\x01\xFE", 3), "not valid JSON"},
        CorruptCase{"InvalidUtf8", "{\"version\":1,\"ints\":{},\"strings\":{\"s\":\"\xFF\"}}", "not valid JSON"},
        CorruptCase{"TopLevelArray", "[1, 2, 3]", "top level is not an object"},
        CorruptCase{"NoVersion", R"({"ints":{},"strings":{}})", "no \"version\""},
        CorruptCase{"NewerVersion", R"({"version":2,"ints":{},"strings":{}})", "\"version\" is 2, not 1"},
        CorruptCase{"VersionIsText", R"({"version":"1","ints":{},"strings":{}})", "\"version\" is \"1\""},
        CorruptCase{"IntsIsArray", R"({"version":1,"ints":[],"strings":{}})", "\"ints\" is missing or not an object"},
        CorruptCase{"NoStrings", R"({"version":1,"ints":{}})", "\"strings\" is missing or not an object"}),
    [](const ::testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.name); });

// One bad entry costs only itself: the good keys are read, the file is
// rewritten without it, and the original is kept aside for a look by hand.
class PrefsStoreBadEntryTest : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(PrefsStoreBadEntryTest, IsDroppedAndNamedWhileTheGoodKeysStay) {
    const CorruptCase& c = GetParam();
    TempDir dir;
    const fs::path file = dir / "prefs.json";
    WriteFile(file, c.content);
    std::vector<std::string> kept;
    {
        LogCapture log;
        PrefsStore store(file);
        // Remembered here so that the reopened store can be compared with what this one decided to
        // keep.
        kept = store.Keys();
        EXPECT_EQ(store.GetInt("levelCount"), 7);
        EXPECT_EQ(store.GetString("IABTCF_PurposeConsents"), "1011");
        // These are the short names the bad entries use. For "k" only the text is asked about,
        // because the KeyInBoth case also puts an int of that name in the file and this line makes
        // no claim about it.
        EXPECT_FALSE(store.GetString("k").size() || store.HasKey("a") || store.HasKey("s")) << "the bad entry is gone";
        ASSERT_EQ(log.Lines().size(), 1u) << log.All();
        EXPECT_EQ(log.Count(LogLevel::Warning, file.string()), 1) << log.All();
        EXPECT_EQ(log.Count(LogLevel::Warning, c.whatIsWrong), 1) << log.All();
        // No value has been set yet, so being saved here means the open itself already wrote the
        // file without the bad entry.
        EXPECT_TRUE(store.IsSaved());
        EXPECT_EQ(ReadFile(dir / "prefs.json.corrupt"), c.content);
    }
    LogCapture log;
    PrefsStore reopened(file);
    // Silence at the second open shows that the bad entry really left the file; otherwise it would
    // be reported again.
    EXPECT_TRUE(log.Lines().empty()) << log.All();
    EXPECT_EQ(reopened.Keys(), kept) << "the file holds what was kept";
}

// Builds a valid file around one bad piece. "ints" and "strings" are added after an existing
// member and "more" after the closed "strings" object, so each piece must begin with its own
// comma. For example, ,"a":"1" passed as ints gives {"levelCount":7,"a":"1"}.
std::string WithGoodKeys(const std::string& ints, const std::string& strings, const std::string& more = "") {
    return R"({"version":1,"ints":{"levelCount":7)" + ints + R"(},"strings":{"IABTCF_PurposeConsents":"1011")" +
           strings + "}" + more + "}";
}

// Each content is valid JSON, so only the entry is at fault. 2147483648 and -2147483649 lie one
// step outside the 32-bit range, and 3.0 is refused although its value is whole. The 5000-byte
// text is over the length limit, while the 4096 bytes used in AWriteCutShortLeavesTheOldFile are
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Entries, PrefsStoreBadEntryTest,
    ::testing::Values(
        CorruptCase{"IntWrittenAsFloat", WithGoodKeys(R"(,"curLevelIndex":3.0)", ""), "\"ints\".\"curLevelIndex\" is 3.0, not a 32-bit integer"},
        CorruptCase{"IntIsText", WithGoodKeys(R"(,"a":"1")", ""), "\"ints\".\"a\" is \"1\", not a 32-bit integer"},
        CorruptCase{"IntTooBig", WithGoodKeys(R"(,"a":2147483648)", ""), "2147483648, not a 32-bit integer"},
        CorruptCase{"IntTooSmall", WithGoodKeys(R"(,"a":-2147483649)", ""), "not a 32-bit integer"},
        CorruptCase{"StringIsInt", WithGoodKeys("", R"(,"s":3)"), "\"strings\".\"s\" is 3, not a string"},
        CorruptCase{"KeyInBoth", WithGoodKeys(R"(,"k":1)", R"(,"k":"1")"), "\"k\" is in both"},
        CorruptCase{"LongKey", WithGoodKeys(",\"" + std::string(300, 'k') + "\":1", ""), "a key of 300 bytes"},
        CorruptCase{"LongText", WithGoodKeys("", R"(,"s":")" + std::string(5000, 't') + "\""), "a text of 5000 bytes"},
        CorruptCase{"UnknownMember", WithGoodKeys("", "", R"(,"floats":{})"), "unknown member \"floats\""}),
    [](const ::testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.name); });

TEST(PrefsStoreTest, AnEarlierCorruptFileIsNeverLost) {
    TempDir dir;
    const fs::path file = dir / "prefs.json";
    // The plain name and ".1" are both taken, so the copy has to go on to ".2"; using either again
    // would destroy what an earlier failure left.
    WriteFile(dir / "prefs.json.corrupt", "first");
    WriteFile(dir / "prefs.json.corrupt.1", "second");
    WriteFile(file, "third");
    {
        LogCapture log;
        PrefsStore store(file);
        EXPECT_EQ(log.Count(LogLevel::Warning, file.string() + ".corrupt.2"), 1) << log.All();
    }
    EXPECT_EQ(ReadFile(dir / "prefs.json.corrupt"), "first");
    EXPECT_EQ(ReadFile(dir / "prefs.json.corrupt.1"), "second");
    EXPECT_EQ(ReadFile(dir / "prefs.json.corrupt.2"), "third");

    // The next corrupt file goes to the next free name.
    WriteFile(file, "fourth");
    LogCapture log;
    PrefsStore store(file);
    EXPECT_EQ(log.Count(LogLevel::Warning, file.string() + ".corrupt.3"), 1) << log.All();
    EXPECT_EQ(ReadFile(dir / "prefs.json.corrupt.3"), "fourth");
}

// ---- two games on one folder ------------------------------------------------

// A second game on the same folder says so, reads the first's progress,
// never writes over it, and saves its own changes on top once the first has
// gone. The first game is a forked child that holds its store open until told.
TEST(PrefsStoreTest, ASecondGameOnTheFolderLosesNeitherGamesWrites) {
    TempDir dir;
    const fs::path file = dir / "prefs.json";
    // One pipe for each direction: the child reports that its value is written, and the parent
    // tells it when to go on.
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    // Text still in the stdio buffers would be copied into the child by fork and could be printed
    // twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        char go = 0;
        PrefsStore store(file);
        // Stored before the child reports, so the parent can count on finding levelCount in the
        // file.
        store.SetInt("levelCount", 5);
        (void)!::write(toParent[1], "r", 1);
        (void)!::read(toChild[0], &go, 1);
        store.SetInt("curLevelIndex", 4); // while the second game runs
        ::_exit(store.IsSaved() ? 0 : 1);
    }
    char ready = 0;
    // Blocks until the child has its store open and its first value saved; without this wait the
    // parent might open the folder first and become its owner.
    ASSERT_EQ(::read(toParent[0], &ready, 1), 1);

    LogCapture log;
    PrefsStore second(file);
    EXPECT_EQ(log.Count(LogLevel::Warning, "is in use by another running game (process " + std::to_string(first) + ")"), 1)
        << log.All();
    EXPECT_FALSE(second.OwnsFolder());
    EXPECT_EQ(second.GetInt("levelCount"), 5);
    second.SetInt("Music", 1);
    EXPECT_EQ(second.GetInt("Music"), 1);
    // The value can be read back but exists only in this process for now, so the store must not
    // claim it is saved.
    EXPECT_FALSE(second.IsSaved());
    EXPECT_FALSE(ParseFile(file).value()["ints"].contains("Music")) << "the first game's file is left to it";

    ASSERT_EQ(::write(toChild[1], "g", 1), 1);
    int status = 0;
    // Waiting for the exit makes sure that curLevelIndex is written and the folder is free before
    // the second store makes its next change.
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    // Exit code 0 is the child's own word that its last change was saved, which its use of
    // IsSaved() above decides.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(log.Lines().size(), 1u) << "said once: " << log.All();

    // This change is what lets the second store take over. It read the file when it held only
    // levelCount 5, so writing out just its own memory would lose curLevelIndex 4. It has to read
    // the file again and add Music and Sound, which gives the four values checked below.
    second.SetInt("Sound", 1);
    EXPECT_TRUE(second.OwnsFolder());
    EXPECT_TRUE(second.IsSaved());
    PrefsStore after(file);
    EXPECT_EQ(after.GetInt("levelCount"), 5);
    EXPECT_EQ(after.GetInt("curLevelIndex"), 4) << "the first game's last write survives";
    EXPECT_EQ(after.GetInt("Music"), 1);
    EXPECT_EQ(after.GetInt("Sound"), 1);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) ::close(fd);
}

TEST(PrefsStoreTest, SeveralIntsGoInOneWrite) {
    TempDir dir;
    PrefsStore store = PrefsStore::OpenDirectory(dir.Path());
    store.SetInts({{"levelCount", 4}, {"curLevelIndex", 3}});
    // One parse taken straight after the call must hold both values, so neither is left waiting
    // for a later save.
    const auto parsed = ParseFile(store.FilePath()).value();
    EXPECT_EQ(parsed["ints"]["levelCount"], 4);
    EXPECT_EQ(parsed["ints"]["curLevelIndex"], 3);
}

// ---- failed writes -----------------------------------------------------------

TEST(PrefsStoreWriteFailureTest, FolderThatCannotBeMadeKeepsValuesInMemory) {
    TempDir dir;
    // A plain file where a folder is needed stops root as well, which permissions would not, so
    // this test needs no child process.
    WriteFile(dir / "plain", "a file, not a folder");
    const fs::path file = dir / "plain" / "sub" / "prefs.json";
    LogCapture log;
    PrefsStore store(file);
    EXPECT_EQ(log.Count(LogLevel::Error, file.string()), 1) << log.All();
    store.SetInt("curLevelIndex", 5);
    store.SetString("s", "t");
    // One error from the open and one from each of the two changes make three.
    EXPECT_EQ(log.Count(LogLevel::Error, file.string()), 3) << log.All();
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << log.All();
    EXPECT_EQ(store.GetInt("curLevelIndex"), 5);
    EXPECT_EQ(store.GetString("s"), "t");
    EXPECT_FALSE(store.IsSaved());
}

TEST(PrefsStoreWriteFailureTest, AWriteBehindThatFailsIsLoggedAndTheNextChangeRetriesIt) {
    TempDir dir;
    WriteFile(dir / "plain", "a file, not a folder");
    const fs::path file = dir / "plain" / "prefs.json";
    LogCapture log;
    PrefsStore store(file);
    store.SetWriteBehind(true);
    // Only the difference from this count matters below, so the test does not depend on how many
    // errors the open itself logs.
    const int atOpen = log.Count(LogLevel::Error, file.string());
    store.SetInt("curLevelIndex", 5);
    // Flush reports whether the pending change reached the disk; its result is how a caller learns
    // of a failure with write-behind on.
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(store.IsSaved());
    EXPECT_EQ(log.Count(LogLevel::Error, file.string()), atOpen + 1) << log.All();
    EXPECT_EQ(store.GetInt("curLevelIndex"), 5);
    // The disk comes back: the same value again is not skipped as unchanged.
    fs::remove(dir / "plain");
    // A repeated value normally causes no write, but here the earlier one never reached the file,
    // so the store must remember that it still owes a save.
    store.SetInt("curLevelIndex", 5);
    EXPECT_TRUE(store.Flush());
    // Read by another store while the first is still open, so the value comes from the flush and
    // not from closing.
    EXPECT_EQ(PrefsStore(file).GetInt("curLevelIndex"), 5);
}

// Drops root in the child, so that file permissions apply; ChildSkip if that
// is impossible here.
int AsUnprivileged(const fs::path& mustReach) {
    // Returns 0 when the test can go on. The order matters: once setuid has given up root, the
    // process may no longer change its groups, so setgroups and setgid come first.
    if (::geteuid() == 0) {
        const uid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0) return test::ChildSkip;
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) return test::ChildSkip;
    }
    // The new user must be able to pass through every folder on the way. If a parent of the temp
    // folder is closed to it, the test is skipped rather than failed for an unrelated reason.
    if (::access(mustReach.c_str(), X_OK) != 0) return test::ChildSkip;
    return 0;
}

TEST(PrefsStoreWriteFailureTest, ReadOnlyFolderLogsAnErrorAndKeepsTheValue) {
    TempDir dir;
    const fs::path folder = dir / "ro";
    const fs::path file = folder / "prefs.json";
    {
        PrefsStore seed(file);
        seed.SetInt("old", 1);
    }
    // Made readable for everyone, since the child may run as another user and the store creates
    // its file for the owner alone.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    // Read and search without write: the existing file can be opened, but no temp file can be
    // created beside it.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const std::string before = ReadFile(file);

    // Root cannot be regained once dropped, so this runs in a child process. Each check returns
    // its own number, and that number tells the parent which step failed.
    int result = test::RunInChild([&] {
        if (int skip = AsUnprivileged(folder)) return skip;
        LogCapture log;
        PrefsStore store(file);
        if (store.GetInt("old") != 1) return 10;
        store.SetInt("new", 5);
        if (store.GetInt("new") != 5) return 11;
        if (store.IsSaved()) return 12;
        // The count starts before the open, so a total of one also shows that merely reading from
        // a read-only folder is not an error.
        if (log.Count(LogLevel::Error, file.string()) != 1) return 13;
        if (log.Count(LogLevel::Error, "Permission denied") != 1) return 14;
        store.SetInt("new", 6); // each failed write is logged, the game goes on
        if (store.GetInt("new") != 6 || log.Count(LogLevel::Error, file.string()) != 2) return 15;
        return 0;
    });
    if (result == test::ChildSkip) GTEST_SKIP() << "cannot drop root here";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(Leftovers(folder), std::vector<std::string>{});
}

TEST(PrefsStoreWriteFailureTest, AnUnreadableFileIsNotWrittenOver) {
    TempDir dir;
    const fs::path folder = dir / "rw";
    const fs::path file = folder / "prefs.json";
    {
        PrefsStore seed(file);
        seed.SetInt("progress", 40);
    }
    const std::string before = ReadFile(file);
    ASSERT_EQ(::chmod(file.c_str(), 0000), 0);
    // Replacing a file by rename needs write permission on the folder, not on the file. The system
    // would therefore allow the save, and only the store's own refusal keeps the old progress.
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0); // the folder itself is writable
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);

    int result = test::RunInChild([&] {
        if (int skip = AsUnprivileged(folder)) return skip;
        LogCapture log;
        PrefsStore store(file);
        if (log.Count(LogLevel::Error, file.string()) != 1) return 10;
        // The value is unknown, not gone: the store starts without it, and the error logged at
        // open is the sign that something could not be read.
        if (store.HasKey("progress")) return 11;
        store.SetInt("progress", 1);
        if (store.GetInt("progress") != 1 || store.IsSaved()) return 12;
        if (log.Count(LogLevel::Error, file.string()) != 2) return 13;
        return 0;
    });
    if (result == test::ChildSkip) GTEST_SKIP() << "cannot drop root here";
    EXPECT_EQ(result, 0);
    // Without root the test could not read the file back at mode 0000, so access is restored
    // before comparing.
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    EXPECT_EQ(ReadFile(file), before);
}

TEST(PrefsStoreWriteFailureTest, AWriteCutShortLeavesTheOldFile) {
    // The file-size limit makes write() stop part way, as a full disk does.
    TempDir dir;
    const fs::path file = dir / "prefs.json";
    {
        PrefsStore seed(file);
        seed.SetString("big", "x");
    }
    const std::string before = ReadFile(file);
    int result = test::RunInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        // The limit is set in the child only and ends with it. With SIGXFSZ ignored, writing past
        // the limit returns an error instead of ending the process.
        rlimit limit {};
        if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return 20;
        // Kept for later: a process may raise its soft limit again up to the hard one without
        // special rights.
        const rlim_t hard = limit.rlim_max;
        // The seeded file takes 68 bytes and fits. With 4096 letters in place of one it needs
        // 4163, so the write breaks off after at most 100.
        limit.rlim_cur = 100;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 21;

        LogCapture log;
        PrefsStore store(file);
        const std::string big(4096, 'y');
        store.SetString("big", big);
        if (store.GetString("big") != big) return 10;
        if (store.IsSaved()) return 11;
        if (log.Count(LogLevel::Error, file.string()) != 1) return 12;
        // The new content goes to a temp file first, so a write that stops part way never touches
        // the old file.
        if (ReadFile(file) != before) return 13;
        // The half-written temp file has to be removed as well, or failed saves would fill a full
        // disk further.
        if (!Leftovers(file.parent_path()).empty()) return 14;

        // Space again: the same value is written now, not skipped as unchanged.
        limit.rlim_cur = hard;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 22;
        // As with write-behind, memory already holds this value, so only the failed save gives a
        // reason to write it again.
        store.SetString("big", big);
        if (!store.IsSaved()) return 15;
        if (PrefsStore(file).GetString("big") != big) return 16;
        return 0;
    });
    EXPECT_EQ(result, 0);
}

} // namespace
} // namespace wf
