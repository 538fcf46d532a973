// A kill at any moment leaves the old or the new file, never an empty or torn
// one. A forked child writes prefs in a loop (a counter, then a string naming
// it) and is killed with SIGKILL after a random number of microseconds, 200
// times; after each kill the file must parse and hold a value the child wrote.
//
// Why fork rather than a helper program: the child only opens a PrefsStore,
// writes and is killed (or leaves with _exit), never returning into the test
// framework; the test process is single-threaded when it forks, so this is
// safe under ASan. It saves an exec and a sanitizer start-up per kill, and
// parent and child share one MAP_SHARED page for the child's progress.
#include "engine/prefs/PrefsStore.h"

#include "PrefsTestUtil.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <new>
#include <random>
#include <thread>

namespace wf {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* CounterKey = "counter";
constexpr const char* LabelKey = "label";
constexpr int Kills = 200;
constexpr int MaxDelayMicroseconds = 4000; // at least; longer where a write is slower (see below)

std::string Label(int counter) { return "written " + std::to_string(counter); }

// The child's progress, in memory shared with the parent. started >= done:
// started is set before the counter write begins, done after it returned.
struct Progress {
    std::atomic<int> ready{0};
    std::atomic<int> started{-1};
    std::atomic<int> done{-1};
};
static_assert(std::atomic<int>::is_always_lock_free, "shared between processes");

// Exit codes of a child that stopped by itself (it should only ever be killed).
enum ChildFailure { NoCounter = 3, BadLabel = 4, CounterNotSaved = 5, LabelNotSaved = 6, Threw = 7 };

[[noreturn]] void WriteUntilKilled(const fs::path& file, Progress& progress) {
    try {
        PrefsStore store(file);
        int counter = store.GetInt(CounterKey, -1);
        if (counter < 0) ::_exit(NoCounter);
        const std::string label = store.GetString(LabelKey);
        if (label != Label(counter) && label != Label(counter - 1)) ::_exit(BadLabel);
        // The previous child may have died between the two writes; finish its
        // pair so the file keeps label == counter or counter - 1 throughout.
        if (label != Label(counter)) store.SetString(LabelKey, Label(counter));
        if (!store.IsSaved()) ::_exit(LabelNotSaved);
        progress.started = counter;
        progress.done = counter;
        progress.ready = 1;
        for (;;) {
            ++counter;
            progress.started = counter;
            store.SetInt(CounterKey, counter);
            if (!store.IsSaved()) ::_exit(CounterNotSaved);
            progress.done = counter;
            store.SetString(LabelKey, Label(counter));
            if (!store.IsSaved()) ::_exit(LabelNotSaved);
        }
    } catch (...) {
        ::_exit(Threw);
    }
}

TEST(PrefsKillTest, AKillAtAnyMomentLeavesTheOldOrTheNewValue) {
    test::TempDir dir;
    const fs::path file = dir / "prefs.json";
    {
        PrefsStore seed(file);
        seed.SetInt(CounterKey, 0);
        seed.SetString(LabelKey, Label(0));
    }

    void* shared = ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    Progress* progress = new (shared) Progress;

    const unsigned seed = std::random_device{}();
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    // The kills must spread over several writes of the child: on a slow
    // machine (or under an emulator, ten times slower) 4 ms may not see one.
    int maxDelay = MaxDelayMicroseconds;
    {
        PrefsStore probe(dir / "probe.json");
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 10; ++i) probe.SetInt(CounterKey, i);
        const auto tenWrites = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        maxDelay = std::max<int>(maxDelay, static_cast<int>(tenWrites.count()));
    }
    std::uniform_int_distribution<int> delay(0, maxDelay);

    int previous = 0;
    int advanced = 0;     // kills after which the counter had moved on
    int tempLeft = 0;     // kills that caught a write between temp file and rename
    int torn = 0;
    for (int kill = 0; kill < Kills && torn == 0; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + ", seed " + std::to_string(seed));
        progress->ready = 0;
        progress->started = -1;
        progress->done = -1;
        std::fflush(stdout);
        std::fflush(stderr);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) WriteUntilKilled(file, *progress);

        // Kill only once the child is writing, so every kill lands in the loop.
        int status = 0;
        bool exited = false;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!progress->ready && std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(child, &status, WNOHANG) == child) {
                exited = true;
                break;
            }
            std::this_thread::sleep_for(20us);
        }
        if (!exited) {
            const bool ready = progress->ready;
            if (ready) std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            ::kill(child, SIGKILL);
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(ready) << "child never started writing";
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child stopped by itself: exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

        const int done = progress->done;
        const int started = progress->started;
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            if (entry.path().filename().string().rfind("prefs.json.tmp", 0) == 0) ++tempLeft;

        // The file parses, has our shape, and holds what the child wrote.
        auto parsed = test::ParseFile(file);
        if (!parsed) {
            ++torn;
            ADD_FAILURE() << "missing or unparseable after the kill: \"" << test::ReadFile(file) << "\"";
            break;
        }
        ASSERT_EQ((*parsed)["version"], 1);
        ASSERT_TRUE((*parsed)["ints"][CounterKey].is_number_integer()) << parsed->dump();
        ASSERT_TRUE((*parsed)["strings"][LabelKey].is_string()) << parsed->dump();
        const int counter = (*parsed)["ints"][CounterKey].get<int>();
        const std::string label = (*parsed)["strings"][LabelKey].get<std::string>();
        EXPECT_GE(counter, done) << "a write that had returned was lost";
        EXPECT_LE(counter, started) << "a value the child never wrote";
        EXPECT_GE(counter, previous);
        EXPECT_TRUE(label == Label(counter) || label == Label(counter - 1)) << label << " with counter " << counter;

        // And the store reads it back without complaint.
        {
            LogCapture log;
            PrefsStore check(file);
            EXPECT_EQ(check.GetInt(CounterKey, -1), counter);
            EXPECT_TRUE(log.Lines().empty()) << log.All();
        }
        EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));
        if (counter > previous) ++advanced;
        previous = counter;
    }
    ::munmap(shared, sizeof(Progress));

    std::printf("prefs kill test: seed %u, counter reached %d, %d of %d kills after progress, %d left a temp file\n",
                seed, previous, advanced, Kills, tempLeft);
    RecordProperty("counter", previous);
    RecordProperty("tempLeft", tempLeft);
    // The kills must have landed among real writes for the test to mean anything.
    EXPECT_GT(advanced, Kills / 10);
}

} // namespace
} // namespace wf
