/*
 * Each event is written twice: as text in the call log, which allows order checks across kinds,
 * and as a typed entry in the list for its kind, which keeps the enum values. Log and list are
 * locked one after the other, not together.
 */
#include "services/sdk/fake/FakeGameAnalytics.h"

namespace wf {

void FakeGameAnalytics::Initialize() { Record("Initialize"); }

void FakeGameAnalytics::NewProgressionEvent(GAProgressionStatus status, const std::string& progression01) {
    Record("NewProgressionEvent", {ToString(status), progression01});
    std::lock_guard lock(_mutex);
    _progressions.push_back({status, progression01});
}

void FakeGameAnalytics::NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName,
                                   const std::string& placement) {
    // Arguments are logged in the order action, type, SDK name, placement, the same order as the
    // fields of Ad.
    Record("NewAdEvent", {ToString(action), ToString(type), sdkName, placement});
    std::lock_guard lock(_mutex);
    _ads.push_back({action, type, sdkName, placement});
}

void FakeGameAnalytics::NewDesignEvent(const std::string& eventName) {
    Record("NewDesignEvent", {eventName});
    std::lock_guard lock(_mutex);
    // A design event is just its name, so the list holds plain strings.
    _designs.push_back(eventName);
}

std::vector<FakeGameAnalytics::Progression> FakeGameAnalytics::Progressions() const {
    std::lock_guard lock(_mutex);
    return _progressions;
}

std::vector<FakeGameAnalytics::Ad> FakeGameAnalytics::AdEvents() const {
    std::lock_guard lock(_mutex);
    return _ads;
}

std::vector<std::string> FakeGameAnalytics::DesignEvents() const {
    std::lock_guard lock(_mutex);
    return _designs;
}

} // namespace wf
