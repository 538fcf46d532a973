#pragma once
// What the level flow tells those outside the game that follow it (analytics,
// ads). The game declares it and calls every reporter registered; the
// services implement it and register themselves while they live. Each
// reporter hears only what it overrides.
#include <algorithm>
#include <vector>

namespace wf {

class IProgressionReporter {
public:
    // A reporter leaves the list at the latest when it is destroyed.
    virtual ~IProgressionReporter() { Unregister(this); }

    // A player's run of levels begins (not in testing mode).
    virtual void OnPlayStarted() {}
    // levelCount: the player's level number, from 1.
    virtual void OnLevelStarted(int levelCount) { (void)levelCount; }
    virtual void OnLevelCompleted(int levelCount) { (void)levelCount; }

    static void Register(IProgressionReporter* reporter) { Reporters().push_back(reporter); }
    static void Unregister(IProgressionReporter* reporter) { std::erase(Reporters(), reporter); }
    // Calls `report` on each reporter, in registration order.
    template <class F> static void Report(F&& report) {
        for (IProgressionReporter* r : std::vector<IProgressionReporter*>(Reporters())) report(*r);
    }

private:
    // Never freed: a reporter may outlive static destruction's order.
    static std::vector<IProgressionReporter*>& Reporters() {
        static auto* reporters = new std::vector<IProgressionReporter*>();
        return *reporters;
    }
};

} // namespace wf
