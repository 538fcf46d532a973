/*
 * Exercises coroutine tasks, completion sources and the main-thread queue. Small coroutines await
 * a task and write into the test's locals, while the test completes the matching source by hand
 * and checks what has resumed. A completion on the test's own thread resumes its waiters at once,
 * without a frame; one from another thread, like posted work, waits for engine.Tick. The engine is
 * declared first in each test, so it outlives the sources and tasks.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/core/Task.h"

namespace wf {
namespace {

// The vector is held by reference across the suspension, so it must outlive the task. The tag is
// pushed after the await, so the vector lists the order of resumption.
Task<int> Relay(Task<int> inner, std::vector<int>& order, int tag) {
    const int v = co_await inner;
    order.push_back(tag);
    co_return v * 10;
}

TEST(Task, WhenAllCompletesWhenTheLastCompletesInAnyOrder) {
    const int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}};
    for (const auto& finishOrder : orders) {
        Engine engine;
        CompletionSource<int> sources[3];
        std::vector<int> order;
        std::vector<Task<int>> tasks;
        for (int i = 0; i < 3; ++i) tasks.push_back(Relay(sources[i].GetTask(), order, i));
        Task<std::vector<int>> all = WhenAll(tasks);

        // Source i yields i + 1 and Relay multiplies by ten, so finishing as 2, 1, 0 still gives
        // 10, 20, 30 while the tags read 2, 1, 0.
        sources[finishOrder[0]].TrySetResult(finishOrder[0] + 1);
        sources[finishOrder[1]].TrySetResult(finishOrder[1] + 1);
        EXPECT_FALSE(all.IsCompleted());
        sources[finishOrder[2]].TrySetResult(finishOrder[2] + 1);
        ASSERT_TRUE(all.IsCompletedSuccessfully());
        EXPECT_EQ(all.GetResult(), (std::vector<int>{10, 20, 30})) << "results keep list order";
        EXPECT_EQ(order, (std::vector<int>{finishOrder[0], finishOrder[1], finishOrder[2]}));
    }
}

TEST(Task, WhenAllFailsIfAnyFailsButWaitsForTheRest) {
    Engine engine;
    CompletionSource<bool> a, b, c;
    Task<std::vector<bool>> all = WhenAll(std::vector<Task<bool>>{a.GetTask(), b.GetTask(), c.GetTask()});
    // The failure arrives first, so the combined task already has its error but must stay
    // incomplete until c reports.
    b.TrySetException(std::make_exception_ptr(std::runtime_error("service down")));
    a.TrySetResult(true);
    EXPECT_FALSE(all.IsCompleted());
    c.TrySetResult(true);
    ASSERT_TRUE(all.IsFaulted());
    EXPECT_THROW(all.GetResult(), std::runtime_error);
}

TEST(Task, EmptyWhenAllAndRepeatedResults) {
    Engine engine;
    EXPECT_TRUE(WhenAll(std::vector<Task<void>>{}).IsCompletedSuccessfully());
    CompletionSource<bool> s;
    EXPECT_TRUE(s.TrySetResult(true));
    EXPECT_FALSE(s.TrySetResult(false)) << "a second report changes nothing";
    EXPECT_TRUE(s.GetTask().GetResult());
}

Task<void> AwaitAndRecord(Task<int> t, std::thread::id& resumedOn, int& value) {
    value = co_await t;
    resumedOn = std::this_thread::get_id();
}

TEST(Task, CompletionFromAnotherThreadResumesOnTheGameThread) {
    Engine engine;
    CompletionSource<int> source;
    std::thread::id resumedOn;
    int value = 0;
    Task<void> waiter = AwaitAndRecord(source.GetTask(), resumedOn, value);
    std::thread worker([&] { source.TrySetResult(42); });
    // Joining first means the result is already set, so an incomplete waiter proves that
    // resumption is queued and not merely late.
    worker.join();
    EXPECT_FALSE(waiter.IsCompleted()) << "nothing resumes off the game thread";
    engine.Tick(0.02f);
    EXPECT_TRUE(waiter.IsCompleted());
    EXPECT_EQ(value, 42);
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST(Task, AnAbandonedSourceFailsItsWaiters) {
    Engine engine;
    Task<void> waiter;
    {
        // Declared first, the source is destroyed last in this block. The await then throws inside
        // the waiter, so neither referenced local is written.
        CompletionSource<int> source;
        std::thread::id unused;
        int value = 0;
        waiter = AwaitAndRecord(source.GetTask(), unused, value);
    }
    ASSERT_TRUE(waiter.IsFaulted());
    EXPECT_THROW(waiter.GetResult(), BrokenPromise);
}

TEST(MainThread, WorkPostedWhileDrainingRunsNextFrame) {
    Engine engine;
    int runs = 0;
    MainThread::Post([&] {
        ++runs;
        MainThread::Post([&] { ++runs; });
    });
    engine.Tick(0.02f);
    EXPECT_EQ(runs, 1);
    engine.Tick(0.02f);
    EXPECT_EQ(runs, 2);
}

} // namespace
} // namespace wf
