/*
 * One lock guards the list of calls, and each reader works on it under that lock and returns a
 * copy or a number. Entries stay in the order they got the lock, which is what order checks rely
 * on.
 */
#include "services/sdk/fake/FakeCallLog.h"

namespace wf {

void FakeCallLog::Record(std::string name, std::initializer_list<std::string> args) {
    std::lock_guard lock(_mutex);
    // The thread id is taken here, so Record must run on the thread whose call is being noted.
    _calls.push_back({std::move(name), std::vector<std::string>(args), std::this_thread::get_id()});
}

std::vector<FakeCall> FakeCallLog::Calls() const {
    std::lock_guard lock(_mutex);
    return _calls;
}

std::vector<FakeCall> FakeCallLog::CallsNamed(const std::string& name) const {
    std::lock_guard lock(_mutex);
    std::vector<FakeCall> out;
    for (const FakeCall& c : _calls)
        if (c.name == name) out.push_back(c);
    return out;
}

int FakeCallLog::Count(const std::string& name) const {
    std::lock_guard lock(_mutex);
    int n = 0;
    // Each match adds 1, as true converts to 1; the match is exact and case-sensitive.
    for (const FakeCall& c : _calls) n += c.name == name;
    return n;
}

std::vector<std::string> FakeCallLog::CallNames() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    for (const FakeCall& c : _calls) out.push_back(c.name);
    return out;
}

void FakeCallLog::ClearCalls() {
    std::lock_guard lock(_mutex);
    _calls.clear();
}

void FakeCallLog::FireOnThread(const std::function<void()>& work) {
    std::thread worker(work);
    // Joining means the work is finished when this returns. The caller must not hold a lock the
    // work needs, and an exception escaping the work ends the process.
    worker.join();
}

} // namespace wf
