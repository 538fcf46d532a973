#pragma once
// The queue through which other threads hand work to the game thread. The
// engine drains it at the start of every frame; nothing posted is lost, even
// when posted while it drains (it runs next frame).
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace wf {

class MainThread {
public:
    // Records the calling thread as the game thread (the engine does this).
    static void Adopt();
    static bool IsCurrent();
    // Thread-safe.
    static void Post(std::function<void()> work);
    // Runs on the game thread only when called from it, else posts.
    static void RunOrPost(std::function<void()> work);
    // Runs what is queued now; returns how many ran. Game thread only.
    static size_t Drain();
    static size_t Pending();
};

} // namespace wf
