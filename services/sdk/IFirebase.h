#pragma once
// What the game asks of Firebase: the platform dependency check, Analytics
// (collection switch, one user property, named events with parameters) and
// Remote Config (defaults, fetch, fetch info, activate, values). Asynchronous
// results are Tasks, which may complete on any thread; awaiting them resumes
// on the game thread. Not used: authentication, crash reporting, messaging,
// real-time config updates.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Task.h"

namespace wf {

// Named as the platform names them; the name appears in an error message.
enum class DependencyStatus : int32_t {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavilableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdaterequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7
};
const char* ToString(DependencyStatus status);

// Firebase Analytics' predefined user property.
inline constexpr const char* UserPropertySignUpMethod = "sign_up_method";

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, double, int64_t> value;
    friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;
};

enum class LastFetchStatus : int32_t { Success = 0, Failure = 1, Pending = 2 };

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    int64_t fetchTimeMilliseconds = 0; // wall clock of the last successful fetch, 0 before one
};

enum class ValueSource : int32_t { StaticValue = 0, RemoteValue = 1, DefaultValue = 2 };

// One Remote Config value: text as the service holds it, read as a type.
struct ConfigValue {
    std::string text;
    ValueSource source = ValueSource::StaticValue;

    // Whole numbers as they are; numbers with a fraction truncated towards
    // zero; nullopt for anything that is not a number.
    std::optional<int64_t> TryLong() const;
    // "true"/"1"/"yes"/"on" and "false"/"0"/"no"/"off"/"" (any case); nullopt otherwise.
    std::optional<bool> TryBoolean() const;
};

using RemoteDefault = std::variant<bool, int64_t, float, double, std::string>;

class IFirebase {
public:
    virtual ~IFirebase() = default;

    virtual Task<DependencyStatus> CheckAndFixDependenciesAsync() = 0;

    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    // Callable from any thread: ad networks report paid impressions from
    // their own threads. An implementation either is safe for concurrent
    // calls or hands the event to the game thread (MainThread::Post); either
    // way no event is lost, and events from one thread keep their order.
    // Every other operation here is for the game thread only.
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;

    virtual Task<void> SetDefaultsAsync(const std::map<std::string, RemoteDefault>& defaults) = 0;
    virtual Task<void> FetchAsync(double cacheExpirationSeconds) = 0;
    virtual ConfigInfo GetInfo() = 0;
    // Completes with whether fetched values were newly activated.
    virtual Task<bool> ActivateAsync() = 0;
    virtual ConfigValue GetValue(const std::string& key) = 0;
};

// The text a default is held as (true, 30, 30.5, text).
std::string RemoteDefaultText(const RemoteDefault& value);

} // namespace wf
