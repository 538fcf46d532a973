/*
 * Declares a double that sorts events into three lists by kind and returns each as a copy. Order
 * within a kind is read from these lists; order between kinds only from the inherited call log,
 * where the calls stand together.
 */
#pragma once
// Recording GameAnalytics for tests: every event as sent, from any thread.
#include <mutex>
#include <string>
#include <vector>

#include "services/sdk/IGameAnalytics.h"
#include "services/sdk/fake/FakeCallLog.h"

namespace wf {

// Nothing here waits for Initialize: events sent before it are recorded just the same, so a test
// that cares about the order must check the call log.
class FakeGameAnalytics : public IGameAnalytics, public FakeCallLog {
public:
    struct Progression {
        GAProgressionStatus status;
        std::string progression01;
        // Memberwise equality lets a test compare whole lists with expected ones.
        friend bool operator==(const Progression&, const Progression&) = default;
    };
    struct Ad {
        GAAdAction action;
        GAAdType type;
        std::string sdkName;
        std::string placement;
        friend bool operator==(const Ad&, const Ad&) = default;
    };

    void Initialize() override;
    void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01) override;
    void NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName, const std::string& placement) override;
    void NewDesignEvent(const std::string& eventName) override;

    // Derived from the call log, so ClearCalls sets it back to zero, while the three lists keep
    // their events.
    int InitializeCount() const { return Count("Initialize"); }
    std::vector<Progression> Progressions() const;
    std::vector<Ad> AdEvents() const;
    std::vector<std::string> DesignEvents() const;

private:
    // Mutable so that the const getters can lock it; guards the three lists, not the call log.
    mutable std::mutex _mutex;
    std::vector<Progression> _progressions;
    std::vector<Ad> _ads;
    std::vector<std::string> _designs;
};

} // namespace wf
