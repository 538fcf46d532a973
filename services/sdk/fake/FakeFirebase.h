#pragma once
// Scriptable Firebase for tests. Analytics calls are recorded (events with
// their parameters); the dependency check, the defaults, the fetch and the
// activation each wait until the test answers them (from any thread), unless
// the test asked for an answer at once.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/sdk/IFirebase.h"
#include "services/sdk/fake/FakeCallLog.h"

namespace wf {

class FakeFirebase : public IFirebase, public FakeCallLog {
public:
    struct Event {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
    };

    // Set: the dependency check answers this at once.
    std::optional<DependencyStatus> dependencyAnswer;
    bool answerDefaultsAtOnce = true;
    bool answerActivateAtOnce = false;

    Task<DependencyStatus> CheckAndFixDependenciesAsync() override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    Task<void> SetDefaultsAsync(const std::map<std::string, RemoteDefault>& defaults) override;
    Task<void> FetchAsync(double cacheExpirationSeconds) override;
    ConfigInfo GetInfo() override;
    Task<bool> ActivateAsync() override;
    ConfigValue GetValue(const std::string& key) override;

    std::vector<Event> Events() const;
    std::vector<std::string> EventNames() const;
    bool CollectionEnabled() const;
    std::map<std::string, std::string> UserProperties() const;
    std::map<std::string, RemoteDefault> Defaults() const;

    size_t PendingDependencyChecks() const;
    size_t PendingFetches() const;
    size_t PendingActivations() const;
    void FireDependencyCheck(DependencyStatus status);
    void FireDefaultsSet();
    // Completes the oldest fetch. With Success the values become the fetched
    // set; the task fails when `taskFails` (the game must not rely on it).
    void FireFetchCompleted(LastFetchStatus status, std::map<std::string, std::string> values = {},
                            bool taskFails = false);
    void FireActivated();

private:
    mutable std::mutex _mutex;
    std::vector<Event> _events;
    bool _collectionEnabled = false;
    std::map<std::string, std::string> _userProperties;
    std::map<std::string, RemoteDefault> _defaults;
    std::map<std::string, std::string> _fetched;
    std::map<std::string, std::string> _active;
    ConfigInfo _info;
    std::vector<std::unique_ptr<CompletionSource<DependencyStatus>>> _dependencyChecks;
    std::vector<std::unique_ptr<CompletionSource<void>>> _defaultsTasks;
    std::vector<std::unique_ptr<CompletionSource<void>>> _fetches;
    std::vector<std::unique_ptr<CompletionSource<bool>>> _activations;
};

} // namespace wf
