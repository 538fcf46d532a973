#pragma once
// Sets Firebase up at start-up: the dependency check, analytics collection,
// the remote-configuration defaults, one fetch and activation, and the three
// remote values published into PrefsHandler. It reports its start-up as soon
// as Firebase is set up, before the values arrive, so loading never waits
// for the fetch; the ad pacer takes the delays 2 s after its own start.
//
// Every continuation of a Firebase operation runs on the game thread, so
// PrefsHandler is written only there. A fetch that fails keeps the values
// published before; a remote value that is not usable is logged (naming its
// key) and the previous value kept. Firebase counts as set up for as long as
// this manager lives.
#include <atomic>

#include "services/startup/BaseThirdPartyManager.h"
#include "services/sdk/IFirebase.h"

namespace wf {

class FirebaseManager : public BaseThirdPartyManager {
public:
    static bool IsFirebaseInitialized() { return _firebaseInitialized.load(); }

    Task<void> Initialize() override;
    void OnDestroy() override;

    void InitializeFirebase();
    void SetFirebaseRemoteConfigs();
    Task<void> FetchDataAsync();
    // The fetch's own outcome is not used: the fetch information says.
    void FetchComplete(const Task<void>& task);
    static void GetRemoteData();

    DependencyStatus GetDependencyStatus() const { return _dependencyStatus; }

private:
    Task<void> CheckDependencies();
    Task<void> RegisterDefaultsAndFetch();
    Task<void> ActivateAndPublish();

    DependencyStatus _dependencyStatus = DependencyStatus::UnavailableOther;
    // Read by revenue reports, which may run on AdMob's callback threads.
    static inline std::atomic<bool> _firebaseInitialized{false};
};

} // namespace wf
