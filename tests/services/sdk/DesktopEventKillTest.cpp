// The events file under kills: a forked child appends events through the
// desktop log (the file held open between them) and is killed with SIGKILL
// at moments spread over its writing. After every kill every event whose
// append had returned is there as a whole JSON line; a kill inside a write
// may leave a part line at the end (the kernel stops a write between pages),
// which the next start cuts off.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/MainThread.h"
#include "services/sdk/desktop/DesktopEventLog.h"

namespace wf {
namespace {

namespace fs = std::filesystem;

constexpr int Kills = 40;

struct Progress {
    std::atomic<long> appended{0}; // appends of this child that have returned
};
static_assert(std::atomic<long>::is_always_lock_free, "shared between processes");

[[noreturn]] void AppendUntilKilled(const fs::path& file, Progress& progress) {
    MainThread::Adopt();
    DesktopEventLog log(file, {});
    // Long lines, so that a kill can fall inside one if a line were ever
    // written in pieces.
    const std::string padding(2000, 'x');
    for (;;) {
        log.Append("GameAnalytics", "progression", {{"n", progress.appended.load()}, {"padding", padding}});
        ++progress.appended;
    }
}

// Whole lines of the file; `tornTail` tells whether it ends in a part line.
long WholeLines(const fs::path& file, bool& tornTail) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    long lines = 0;
    tornTail = false;
    while (std::getline(in, line)) {
        if (in.eof()) { // no newline after it: a write the kill cut short
            tornTail = true;
            break;
        }
        EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << "line " << lines << " is not whole";
        ++lines;
    }
    return lines;
}

TEST(DesktopEventKill, AKillLosesNoAppendedEventAndThePartLineItMayLeaveIsCutAtTheNextStart) {
    const fs::path dir = fs::temp_directory_path() / ("webfling-events-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path file = dir / "service-events.jsonl";
    void* shared = ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    Progress* progress = new (shared) Progress;

    long whole = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        progress->appended = 0;
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) AppendUntilKilled(file, *progress);
        // Some appends first, then a kill after a varying number more.
        const long until = 1 + kill % 8;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (progress->appended.load() < until && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself";
        ASSERT_GE(progress->appended.load(), until) << "the child did not get going";

        bool torn = false;
        const long now = WholeLines(file, torn);
        // The child began by cutting any part line the last kill left.
        EXPECT_GE(now, whole + progress->appended.load()) << "an event whose append returned is missing";
        whole = now;
    }
    // The next start leaves whole lines only, the new one after them.
    MainThread::Adopt();
    {
        DesktopEventLog log(file, {});
        log.Append("GameAnalytics", "progression", {{"n", -1}});
    }
    bool torn = true;
    EXPECT_EQ(WholeLines(file, torn), whole + 1);
    EXPECT_FALSE(torn);
    ::munmap(shared, sizeof(Progress));
    fs::remove_all(dir);
}

} // namespace
} // namespace wf
