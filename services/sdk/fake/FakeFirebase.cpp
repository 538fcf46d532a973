/*
 * Models remote config as three sets of values: defaults, fetched and active. A successful fetch
 * fills the fetched set, an activation copies it to the active set, and GetValue reads active
 * first, then defaults. Asynchronous calls leave a completion source in a queue for their kind,
 * and the matching Fire method completes the oldest one. Analytics calls simply update recorded
 * state. One mutex guards the queues and the values, while the call log locks its own.
 */
#include "services/sdk/fake/FakeFirebase.h"

#include <stdexcept>

namespace wf {
namespace {

// The caller must hold the lock. Ownership moves out with the source, so it can be completed after
// unlocking; null means nothing was waiting.
template <class T> std::unique_ptr<CompletionSource<T>> TakeFirst(std::vector<std::unique_ptr<CompletionSource<T>>>& list) {
    if (list.empty()) return nullptr;
    auto first = std::move(list.front());
    list.erase(list.begin());
    return first;
}

} // namespace

Task<DependencyStatus> FakeFirebase::CheckAndFixDependenciesAsync() {
    Record("CheckAndFixDependenciesAsync");
    // A preset answer gives a finished task and adds nothing to the queue, so
    // PendingDependencyChecks does not count it.
    if (dependencyAnswer) return FromResult(*dependencyAnswer);
    std::lock_guard lock(_mutex);
    _dependencyChecks.push_back(std::make_unique<CompletionSource<DependencyStatus>>());
    return _dependencyChecks.back()->GetTask();
}

void FakeFirebase::SetAnalyticsCollectionEnabled(bool enabled) {
    Record("SetAnalyticsCollectionEnabled", {enabled ? "true" : "false"});
    std::lock_guard lock(_mutex);
    _collectionEnabled = enabled;
}

void FakeFirebase::SetUserProperty(const std::string& name, const std::string& value) {
    Record("SetUserProperty", {name, value});
    std::lock_guard lock(_mutex);
    // The last value for a name wins here; earlier ones remain only in the call log.
    _userProperties[name] = value;
}

void FakeFirebase::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    // The log keeps the name alone; the parameters are stored with the event below.
    Record("LogEvent", {name});
    std::lock_guard lock(_mutex);
    _events.push_back({name, parameters});
}

Task<void> FakeFirebase::SetDefaultsAsync(const std::map<std::string, RemoteDefault>& defaults) {
    Record("SetDefaultsAsync");
    std::lock_guard lock(_mutex);
    // Replaces the whole set rather than merging, and does so at once: GetValue serves the new
    // defaults even while the returned task still waits for FireDefaultsSet.
    _defaults = defaults;
    if (answerDefaultsAtOnce) return CompletedTask();
    _defaultsTasks.push_back(std::make_unique<CompletionSource<void>>());
    return _defaultsTasks.back()->GetTask();
}

Task<void> FakeFirebase::FetchAsync(double cacheExpirationSeconds) {
    // to_string writes six decimals, so a fetch with 0 is logged as "0.000000".
    Record("FetchAsync", {std::to_string(cacheExpirationSeconds)});
    std::lock_guard lock(_mutex);
    _fetches.push_back(std::make_unique<CompletionSource<void>>());
    return _fetches.back()->GetTask();
}

ConfigInfo FakeFirebase::GetInfo() {
    Record("GetInfo");
    std::lock_guard lock(_mutex);
    return _info;
}

Task<bool> FakeFirebase::ActivateAsync() {
    Record("ActivateAsync");
    // The immediate answer is always true, even if nothing was fetched, in which case the active
    // set becomes empty.
    if (answerActivateAtOnce) {
        {
            std::lock_guard lock(_mutex);
            // A copy, so a later fetch does not show through GetValue until the next activation.
            _active = _fetched;
        }
        return FromResult(true);
    }
    std::lock_guard lock(_mutex);
    _activations.push_back(std::make_unique<CompletionSource<bool>>());
    return _activations.back()->GetTask();
}

ConfigValue FakeFirebase::GetValue(const std::string& key) {
    Record("GetValue", {key});
    std::lock_guard lock(_mutex);
    // For example, with default "5" and fetched "7", a key reads "5" as DefaultValue before
    // activation and "7" as RemoteValue after. Since activation replaces the whole set, a key
    // missing from the newest fetch falls back to its default.
    if (auto it = _active.find(key); it != _active.end()) return {it->second, ValueSource::RemoteValue};
    if (auto it = _defaults.find(key); it != _defaults.end()) return {RemoteDefaultText(it->second), ValueSource::DefaultValue};
    // A key in neither set gives empty text, and the source tells that apart from a value that is
    // really empty.
    return {"", ValueSource::StaticValue};
}

std::vector<FakeFirebase::Event> FakeFirebase::Events() const {
    std::lock_guard lock(_mutex);
    return _events;
}

std::vector<std::string> FakeFirebase::EventNames() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    for (const Event& e : _events) out.push_back(e.name);
    return out;
}

bool FakeFirebase::CollectionEnabled() const {
    std::lock_guard lock(_mutex);
    return _collectionEnabled;
}

std::map<std::string, std::string> FakeFirebase::UserProperties() const {
    std::lock_guard lock(_mutex);
    return _userProperties;
}

std::map<std::string, RemoteDefault> FakeFirebase::Defaults() const {
    std::lock_guard lock(_mutex);
    return _defaults;
}

size_t FakeFirebase::PendingDependencyChecks() const {
    std::lock_guard lock(_mutex);
    return _dependencyChecks.size();
}
size_t FakeFirebase::PendingFetches() const {
    std::lock_guard lock(_mutex);
    return _fetches.size();
}
size_t FakeFirebase::PendingActivations() const {
    std::lock_guard lock(_mutex);
    return _activations.size();
}

void FakeFirebase::FireDependencyCheck(DependencyStatus status) {
    std::unique_ptr<CompletionSource<DependencyStatus>> source;
    {
        std::lock_guard lock(_mutex);
        source = TakeFirst(_dependencyChecks);
    }
    // Completed outside the lock, so code that runs on completion can call the fake again without
    // deadlock.
    if (source) source->TrySetResult(status);
}

void FakeFirebase::FireDefaultsSet() {
    std::unique_ptr<CompletionSource<void>> source;
    {
        std::lock_guard lock(_mutex);
        source = TakeFirst(_defaultsTasks);
    }
    if (source) source->TrySetResult();
}

void FakeFirebase::FireFetchCompleted(LastFetchStatus status, std::map<std::string, std::string> values, bool taskFails) {
    std::unique_ptr<CompletionSource<void>> source;
    {
        std::lock_guard lock(_mutex);
        source = TakeFirst(_fetches);
        // The status, and on success the values, change even if no fetch is waiting, so a test can
        // prepare them beforehand. They are in place before the task completes, so whoever awaits
        // it sees the new state.
        _info.lastFetchStatus = status;
        // With any other status the values passed in are ignored and the earlier fetched set
        // stays.
        if (status == LastFetchStatus::Success) {
            _fetched = std::move(values);
            // Moves the time forward by one per success, enough for two successful fetches to be
            // told apart.
            _info.fetchTimeMilliseconds += 1;
        }
    }
    if (!source) return;
    // Independent of the status: Success with `taskFails` stores the values and still fails the
    // task.
    if (taskFails) source->TrySetException(std::make_exception_ptr(std::runtime_error("fetch failed")));
    else source->TrySetResult();
}

void FakeFirebase::FireActivated() {
    std::unique_ptr<CompletionSource<bool>> source;
    {
        std::lock_guard lock(_mutex);
        source = TakeFirst(_activations);
        // Copies what is fetched when the activation fires, not when it was asked for: a fetch
        // completed in between is included. This happens even if no activation is waiting.
        _active = _fetched;
    }
    if (source) source->TrySetResult(true);
}

} // namespace wf
