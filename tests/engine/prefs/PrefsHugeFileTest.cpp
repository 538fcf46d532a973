// A preference file grown to 100 MB by something else. Heavy (the file is
// written and read whole), so it runs in the optimised build only.
#include "engine/prefs/PrefsStore.h"

#include "PrefsTestUtil.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace wf {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

std::string WithGoodKeys(const std::string& strings) {
    return R"({"version":1,"ints":{"levelCount":7},"strings":{"IABTCF_PurposeConsents":"1011")" + strings + "}}";
}

// A file grown to 100 MB by something else is read once, trimmed to what
// preferences hold, and never rewritten whole again.
TEST(PrefsStoreTest, AHugeFileIsTrimmedOnceNotRewrittenAtEverySave) {
    TempDir dir;
    const fs::path file = dir / "prefs.json";
    WriteFile(file, WithGoodKeys(R"(,"junk":")" + std::string(100u << 20, 'j') + "\""));
    LogCapture log;
    PrefsStore store(file);
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"strings\".\"junk\" is a text of 104857600 bytes"), 1) << log.All();
    EXPECT_EQ(store.GetInt("levelCount"), 7);
    EXPECT_LT(fs::file_size(file), 200u);
    store.SetInt("levelCount", 8);
    EXPECT_LT(fs::file_size(file), 200u);
    EXPECT_EQ(fs::file_size(dir / "prefs.json.corrupt"), (100u << 20) + WithGoodKeys(R"(,"junk":"")").size());

    // Nor can the game grow it: a value past the bounds is refused.
    store.SetString("s", std::string(PrefsStore::MaxStringBytes + 1, 's'));
    EXPECT_FALSE(store.HasKey("s"));
    EXPECT_EQ(log.Count(LogLevel::Error, "not stored"), 1) << log.All();
    EXPECT_TRUE(store.IsSaved());
}

} // namespace
} // namespace wf
