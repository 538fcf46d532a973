#pragma once
// The part every scriptable SDK fake shares: a record of each call made to
// it (name, arguments as text, calling thread), safe to write from any
// thread, and FireOnThread, which runs a callback on a fresh thread and waits
// for it, the way an SDK raises callbacks off the game thread.
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wf {

struct FakeCall {
    std::string name;
    std::vector<std::string> args;
    std::thread::id thread;
};

class FakeCallLog {
public:
    void Record(std::string name, std::initializer_list<std::string> args = {});
    std::vector<FakeCall> Calls() const;
    std::vector<FakeCall> CallsNamed(const std::string& name) const;
    int Count(const std::string& name) const;
    // Names of every call, in order (for order checks).
    std::vector<std::string> CallNames() const;
    void ClearCalls();

    // Runs `work` on a new thread and joins it.
    static void FireOnThread(const std::function<void()>& work);

private:
    mutable std::mutex _mutex;
    std::vector<FakeCall> _calls;
};

} // namespace wf
