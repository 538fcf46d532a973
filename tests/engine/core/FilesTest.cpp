/*
 * Checks file reading against real files on disk, and the log's SDL sink against SDL's own output
 * hook. Each file test works in a scratch folder that is made before it and removed after it; it
 * writes its inputs there, then compares the bytes or the error text that come back. The log test
 * replaces two global hooks, collects what passes through them and puts both back before it
 * asserts.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace wf {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    // The process id keeps test programs running side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("webfling-files-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const std::string& name, const std::string& bytes) {
        // The temporary stream is closed at the end of this statement, so the bytes are written
        // out before a test opens the path.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
};

TEST_F(FilesTest, ReadsWholeFilesByteForByte) {
    // Larger than one read, with bytes a text mode would mangle.
    std::string bytes(40000, 'x');
    // A reader that treats the data as a C string would stop at this first byte and return
    // nothing.
    bytes[0] = '\0';
    bytes[17] = '\r';
    bytes[39999] = '\n';
    const fs::path file = Write("data.bin", bytes);
    auto text = Files::ReadText(file);
    ASSERT_TRUE(text) << text.ErrorText();
    EXPECT_EQ(text.Value(), bytes);
    auto raw = Files::ReadBytes(file);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw.Value(), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    auto empty = Files::ReadText(Write("empty.txt", ""));
    ASSERT_TRUE(empty) << "an empty file is read, as nothing";
    EXPECT_EQ(empty.Value(), "");
}

TEST_F(FilesTest, FailuresNameTheFile) {
    auto missing = Files::ReadBytes(dir / "absent.json");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.ErrorText(), (dir / "absent.json").string() + ": no such file");
    auto folder = Files::ReadText(dir);
    ASSERT_FALSE(folder) << "a folder is not read as an empty file";
    EXPECT_EQ(folder.ErrorText(), dir.string() + ": a folder, not a file");
    if (::geteuid() != 0) { // root reads anything
        const fs::path locked = Write("locked.json", "{}");
        fs::permissions(locked, fs::perms::none);
        auto denied = Files::ReadText(locked);
        ASSERT_FALSE(denied);
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test; the system's reason after the bracket may vary.
        EXPECT_EQ(denied.ErrorText().rfind(locked.string() + ": cannot be opened (", 0), 0u) << denied.ErrorText();
    }
}

TEST(LogSdlSinkTest, LinesReachSdlsLogAtTheirPriority) {
    struct Seen { SDL_LogPriority priority; std::string text; };
    std::vector<Seen> seen;
    SDL_LogOutputFunction previousOutput = nullptr;
    void* previousData = nullptr;
    SDL_LogGetOutputFunction(&previousOutput, &previousData);
    SDL_LogSetOutputFunction(
        [](void* data, int category, SDL_LogPriority priority, const char* message) {
            // Lines that SDL logs under its own categories are left out, so they can't upset the
            // count of three.
            if (category == SDL_LOG_CATEGORY_APPLICATION) static_cast<std::vector<Seen>*>(data)->push_back({priority, message});
        },
        &seen);
    Log::Sink previous = Log::SetSink(Log::SdlSink());
    Log::Info("loaded ", 3, " levels");
    Log::Warning("a 100% odd line"); // no printf expansion of the text
    Log::Error("broken");
    // Both hooks go back before the first ASSERT, which leaves the test on failure and would
    // otherwise keep SDL writing into a vector that is gone.
    Log::SetSink(std::move(previous));
    SDL_LogSetOutputFunction(previousOutput, previousData);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].priority, SDL_LOG_PRIORITY_INFO);
    EXPECT_EQ(seen[0].text, "loaded 3 levels");
    EXPECT_EQ(seen[1].priority, SDL_LOG_PRIORITY_WARN);
    EXPECT_EQ(seen[1].text, "a 100% odd line");
    EXPECT_EQ(seen[2].priority, SDL_LOG_PRIORITY_ERROR);
    EXPECT_EQ(seen[2].text, "broken");
}

} // namespace
} // namespace wf
