/*
 * Brings Firebase up in a chain of coroutines and copies remote values into PrefsHandler.
 * Initialize starts the dependency check; an Available result leads to InitializeFirebase, which
 * reports completion and then starts the chain of defaults, fetch, activation and publishing. Each
 * step starts the next one, so their order is fixed by the calls themselves. The coroutines hold a
 * Ref to the manager and test it after a suspension, ending quietly if the manager is gone.
 */
#include "services/analytics/FirebaseManager.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflect.h"
#include "game/core/PrefsHandler.h"
#include "services/sdk/ServiceSdks.h"

namespace wf {

WF_COMPONENT(FirebaseManager) {}

namespace {

// A usable delay is a positive number of seconds.
void PublishDelay(const std::string& key, double& target) {
    const ConfigValue value = ServiceSdks::Firebase().GetValue(key);
    const std::optional<int64_t> seconds = value.TryLong();
    // An unreadable value and a number of zero or less are treated alike: the target stays as it
    // was. A remote 45 becomes 45.0, while 0 or -5 changes nothing.
    if (!seconds || *seconds <= 0) {
        Log::Warning("Remote config: \"", key, "\" is not a positive whole number of seconds; keeping ", target);
        return;
    }
    target = static_cast<double>(*seconds);
}

} // namespace

Task<void> FirebaseManager::Initialize() {
    // The check runs on its own: with no network the manager is complete
    // already, and its start-up must not wait for the check.
    CheckDependencies();
    co_await AwaitCompletion();
}

// The flag is static and outlives the object, so it has to be cleared by hand.
void FirebaseManager::OnDestroy() { _firebaseInitialized.store(false); }

Task<void> FirebaseManager::CheckDependencies() {
    Ref<FirebaseManager> self(this);
    DependencyStatus status = DependencyStatus::UnavailableOther;
    try {
        status = co_await ServiceSdks::Firebase().CheckAndFixDependenciesAsync();
    } catch (const std::exception&) {
        // A check that throws is handled like one that reports Firebase unavailable, so the error
        // is logged below and set-up is not attempted.
        status = DependencyStatus::UnavailableOther;
    }
    // The manager may have been destroyed during the wait; its fields must not be touched before
    // this test.
    if (!self) co_return;
    _dependencyStatus = status;
    if (status == DependencyStatus::Available) InitializeFirebase();
    else Log::Error("Could not resolve all Firebase dependencies: ", ToString(status));
}

void FirebaseManager::InitializeFirebase() {
    IFirebase& firebase = ServiceSdks::Firebase();
    firebase.SetAnalyticsCollectionEnabled(true);
    firebase.SetUserProperty(UserPropertySignUpMethod, "Google");
    // Set before completion is announced, so code that resumes on completion already finds
    // Firebase initialized.
    _firebaseInitialized.store(true);
    OnInitializationComplete("Firebase");
    SetFirebaseRemoteConfigs();
}

// The task is not awaited, so InitializeFirebase returns without waiting for the network.
void FirebaseManager::SetFirebaseRemoteConfigs() { RegisterDefaultsAndFetch(); }

Task<void> FirebaseManager::RegisterDefaultsAndFetch() {
    Ref<FirebaseManager> self(this);
    const std::map<std::string, RemoteDefault> defaults{
        {PrefsHandler::InterstitialTimerString, 30.0f},
        {PrefsHandler::FirstInterTimeString, 30.0f},
        {PrefsHandler::HeavyRbString, true},
    };
    try {
        co_await ServiceSdks::Firebase().SetDefaultsAsync(defaults);
    } catch (const std::exception& e) {
        // The fetch goes ahead whatever the registration's outcome.
        Log::Warning("Remote config: registering the defaults failed: ", e.what());
    }
    if (!self) co_return;
    co_await FetchDataAsync();
}

Task<void> FirebaseManager::FetchDataAsync() {
    Ref<FirebaseManager> self(this);
    // No cache: every run asks the server.
    Task<void> fetch = ServiceSdks::Firebase().FetchAsync(0);
    try {
        // The task stays in a named variable because FetchComplete takes it once the wait is over.
        co_await fetch;
    } catch (const std::exception&) {
        // Read from the fetch information below.
    }
    if (!self) co_return;
    FetchComplete(fetch);
}

void FirebaseManager::FetchComplete(const Task<void>& task) {
    (void)task;
    const ConfigInfo info = ServiceSdks::Firebase().GetInfo();
    switch (info.lastFetchStatus) {
    case LastFetchStatus::Success: ActivateAndPublish(); break;
    case LastFetchStatus::Failure:
        Log::Warning("Remote config: the fetch failed; keeping the current values");
        break;
    case LastFetchStatus::Pending:
        Log::Warning("Remote config: the fetch is still pending; keeping the current values");
        break;
    }
}

Task<void> FirebaseManager::ActivateAndPublish() {
    // Fetched values take effect only on activation, so GetRemoteData has to come after it. If
    // activation throws, publishing is skipped and PrefsHandler keeps what it had.
    Ref<FirebaseManager> self(this);
    try {
        co_await ServiceSdks::Firebase().ActivateAsync();
    } catch (const std::exception& e) {
        if (self) Log::Warning("Remote config: activating the fetched values failed (", e.what(), "); keeping the current values");
        co_return;
    }
    if (!self) co_return;
    GetRemoteData();
}

void FirebaseManager::GetRemoteData() {
    PublishDelay(PrefsHandler::InterstitialTimerString, PrefsHandler::TimerAmount);
    PublishDelay(PrefsHandler::FirstInterTimeString, PrefsHandler::FirstInterTimer);
    const ConfigValue heavy = ServiceSdks::Firebase().GetValue(PrefsHandler::HeavyRbString);
    // The condition tests whether a boolean could be read, not its value, so a remote false is
    // published just like true.
    if (const std::optional<bool> flag = heavy.TryBoolean()) {
        PrefsHandler::PublishFetchedHeavyRb(*flag);
    } else {
        Log::Warning("Remote config: \"", PrefsHandler::HeavyRbString, "\" is not true or false; keeping ",
                     PrefsHandler::FetchedDataToUseHeavyRb ? "true" : "false");
    }
}

} // namespace wf
