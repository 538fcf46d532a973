/*
 * Holds a mutex-guarded queue of functions and the id of the thread meant to run them. Until Adopt
 * is called, the owner is whichever thread first touched the queue.
 */
#include "engine/core/MainThread.h"

#include <atomic>

#include "engine/core/Log.h"

namespace wf {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> items;
    std::atomic<std::thread::id> owner{std::this_thread::get_id()};
};

Queue& TheQueue() {
    static Queue q;
    return q;
}

} // namespace

void MainThread::Adopt() { TheQueue().owner.store(std::this_thread::get_id()); }

bool MainThread::IsCurrent() { return TheQueue().owner.load() == std::this_thread::get_id(); }

void MainThread::Post(std::function<void()> work) {
    // Calling an empty std::function throws, so one never enters the queue.
    if (!work) return;
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.items.push_back(std::move(work));
}

void MainThread::RunOrPost(std::function<void()> work) {
    if (IsCurrent()) {
        if (work) work();
    } else {
        Post(std::move(work));
    }
}

size_t MainThread::Drain() {
    Queue& q = TheQueue();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(q.mutex);
        // The batch is taken under the lock but run outside it, so work can call Post without
        // deadlock; what it posts waits for the next Drain.
        batch.swap(q.items);
    }
    for (auto& work : batch) {
        try {
            work();
        } catch (const std::exception& e) {
            Log::Error("main-thread work failed: ", e.what());
        }
    }
    return batch.size();
}

size_t MainThread::Pending() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.items.size();
}

} // namespace wf
