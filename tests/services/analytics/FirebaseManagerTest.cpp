/*
 * Takes FirebaseManager through its start-up chain: dependency check, set-up, remote defaults,
 * fetch, activation, and publishing the values in PrefsHandler. The fake Firebase holds each
 * answer until a test fires it, or gives it at once when told to beforehand, so a test can stop
 * between two steps and look. Start-up counts as complete when the fetch is under way, not when it
 * ends. The PrefsHandler values are static, so loops that try several outcomes reset them before
 * each round.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/PrefsHandler.h"
#include "services/analytics/FirebaseManager.h"
#include "tests/services/support/ServiceTest.h"

namespace wf::test {
namespace {

class FirebaseManagerTest : public ServiceTest {
protected:
    FirebaseManager& manager = Make<FirebaseManager>("Firebase");

    // Start-up with the dependencies available, up to the pending fetch.
    Task<void> StartToFetch() {
        // With an answer preset the check completes inside Initialize. Without one it stays
        // pending until FireDependencyCheck, which the thread and destruction tests rely on.
        sdks.firebase->dependencyAnswer = DependencyStatus::Available;
        Task<void> started = manager.Initialize();
        EXPECT_EQ(sdks.firebase->PendingFetches(), 1u);
        return started;
    }
    // The values that must still stand when a fetch brings nothing usable. They equal the remote
    // defaults handed to Firebase.
    static void ExpectLaunchDefaults() {
        EXPECT_EQ(PrefsHandler::TimerAmount, 30.0);
        EXPECT_EQ(PrefsHandler::FirstInterTimer, 30.0);
        EXPECT_TRUE(PrefsHandler::FetchedDataToUseHeavyRb);
    }
};

TEST_F(FirebaseManagerTest, AvailableDependenciesSetFirebaseUpAndReportBeforeTheFetch) {
    Task<void> started = StartToFetch();
    EXPECT_TRUE(started.IsCompletedSuccessfully()) << "the loading scene does not wait for the fetch";
    EXPECT_TRUE(FirebaseManager::IsFirebaseInitialized());
    EXPECT_EQ(manager.GetDependencyStatus(), DependencyStatus::Available);
    EXPECT_TRUE(sdks.firebase->CollectionEnabled());
    EXPECT_EQ(sdks.firebase->UserProperties(), (std::map<std::string, std::string>{{"sign_up_method", "Google"}}));
    EXPECT_EQ(logs.Count(LogLevel::Info, "Task Initialization Complete: Firebase"), 1);
    // The exact sequence is the rule: nothing is called before the check has answered, and the
    // defaults are in place before the fetch starts.
    EXPECT_EQ(sdks.firebase->CallNames(),
              (std::vector<std::string>{"CheckAndFixDependenciesAsync", "SetAnalyticsCollectionEnabled",
                                        "SetUserProperty", "SetDefaultsAsync", "FetchAsync"}));
    const auto defaults = sdks.firebase->Defaults();
    ASSERT_EQ(defaults.size(), 3u);
    EXPECT_EQ(defaults.at("InterstitialTimer"), RemoteDefault(30.0f));
    EXPECT_EQ(defaults.at("FirstInterTimer"), RemoteDefault(30.0f));
    EXPECT_EQ(defaults.at("UseHeavyMass"), RemoteDefault(true));
    // The argument is compared as text, so the expected zero goes through std::to_string as well.
    EXPECT_EQ(sdks.firebase->CallsNamed("FetchAsync")[0].args[0], std::to_string(0.0)) << "no cache";
}

// Fetching and activating are two steps, and the values may be published only after the second.
// The interstitial timer therefore stays at 30 when the fetch completes and becomes 45 on
// activation.
TEST_F(FirebaseManagerTest, ASuccessfulFetchIsActivatedAndPublished) {
    (void)StartToFetch();
    sdks.firebase->FireFetchCompleted(LastFetchStatus::Success,
                                      {{"InterstitialTimer", "45"}, {"FirstInterTimer", "20"}, {"UseHeavyMass", "false"}});
    EXPECT_EQ(PrefsHandler::TimerAmount, 30.0) << "not before activation";
    ASSERT_EQ(sdks.firebase->PendingActivations(), 1u);
    sdks.firebase->FireActivated();
    EXPECT_EQ(PrefsHandler::TimerAmount, 45.0);
    EXPECT_EQ(PrefsHandler::FirstInterTimer, 20.0);
    EXPECT_FALSE(PrefsHandler::FetchedDataToUseHeavyRb);
    EXPECT_FALSE(PrefsHandler::UseHeavyRb) << "in force for the bodies that start from now on";
    // The fallback of -1 tells a missing key apart from a stored false, which reads as 0.
    EXPECT_EQ(PlayerPrefs::GetInt("UseHeavyMass", -1), 0) << "and stored for the next launch";
}

TEST_F(FirebaseManagerTest, AFetchThatDidNotSucceedKeepsThePublishedValues) {
    for (LastFetchStatus status : {LastFetchStatus::Failure, LastFetchStatus::Pending}) {
        SCOPED_TRACE(static_cast<int>(status));
        PrefsHandler::ResetToDefaults();
        // A new manager for each status, destroyed at the end of the round. The fixture's own
        // manager is never initialised here, so the completed fetch belongs to this one.
        auto& again = Make<FirebaseManager>("Firebase again");
        sdks.firebase->dependencyAnswer = DependencyStatus::Available;
        (void)again.Initialize();
        // The 99 is there to be noticed: had the values been applied in spite of the status, the
        // timer would no longer be 30.
        sdks.firebase->FireFetchCompleted(status, {{"InterstitialTimer", "99"}});
        EXPECT_EQ(sdks.firebase->Count("ActivateAsync"), 0);
        ExpectLaunchDefaults();
        Destroy(again.GetGameObject());
        Frame();
    }
}

// The task is reported as failed while the fetch information says Success. The manager must go by
// the information, so 50 is activated and published.
TEST_F(FirebaseManagerTest, TheFetchInformationDecidesNotTheTaskOutcome) {
    (void)StartToFetch();
    sdks.firebase->answerActivateAtOnce = true;
    sdks.firebase->FireFetchCompleted(LastFetchStatus::Success, {{"InterstitialTimer", "50"}}, /*taskFails=*/true);
    EXPECT_EQ(PrefsHandler::TimerAmount, 50.0);
}

// Each key is judged alone. A timer of zero or less, or text that is no number or boolean, leaves
// the old value and logs one warning. A usable fraction is cut, not rounded, so 45.7 gives 45
// without a warning.
TEST_F(FirebaseManagerTest, UnusableRemoteValuesAreLoggedAndTheOldValuesKept) {
    struct Case {
        std::map<std::string, std::string> remote;
        double timer;
        double first;
        bool heavy;
        // Holds the key with its quotation marks, as the warning is expected to print it.
        const char* warningKey; // nullptr: none
    };
    const Case cases[] = {
        {{{"InterstitialTimer", "-5"}}, 30, 30, true, "\"InterstitialTimer\""},
        {{{"InterstitialTimer", "0"}}, 30, 30, true, "\"InterstitialTimer\""},
        {{{"FirstInterTimer", "soon"}}, 30, 30, true, "\"FirstInterTimer\""},
        {{{"UseHeavyMass", "maybe"}}, 30, 30, true, "\"UseHeavyMass\""},
        // Fractions are the platform's conversion: truncated.
        {{{"InterstitialTimer", "45.7"}, {"FirstInterTimer", "12"}}, 45, 12, true, nullptr},
    };
    for (const Case& c : cases) {
        PrefsHandler::ResetToDefaults();
        logs.Clear();
        sdks.firebase->dependencyAnswer = DependencyStatus::Available;
        // Activation then follows the fetch directly, so the values can be checked without calling
        // FireActivated.
        sdks.firebase->answerActivateAtOnce = true;
        auto& again = Make<FirebaseManager>("Firebase again");
        (void)again.Initialize();
        sdks.firebase->FireFetchCompleted(LastFetchStatus::Success, c.remote);
        EXPECT_EQ(PrefsHandler::TimerAmount, c.timer);
        EXPECT_EQ(PrefsHandler::FirstInterTimer, c.first);
        EXPECT_EQ(PrefsHandler::FetchedDataToUseHeavyRb, c.heavy);
        if (c.warningKey) {
            EXPECT_EQ(logs.Count(LogLevel::Warning, c.warningKey), 1) << logs.All();
        } else {
            EXPECT_EQ(logs.Count(LogLevel::Warning), 0) << logs.All();
        }
        Destroy(again.GetGameObject());
        Frame();
    }
}

TEST_F(FirebaseManagerTest, UnavailableDependenciesLeaveFirebaseUnused) {
    sdks.firebase->dependencyAnswer = DependencyStatus::UnavilableMissing;
    Task<void> started = manager.Initialize();
    EXPECT_EQ(logs.Count(LogLevel::Error, "Could not resolve all Firebase dependencies: UnavilableMissing"), 1);
    EXPECT_FALSE(FirebaseManager::IsFirebaseInitialized());
    EXPECT_EQ(sdks.firebase->CallNames(), std::vector<std::string>{"CheckAndFixDependenciesAsync"});
    // Code that awaits this task without a limit of its own would wait for ever.
    EXPECT_FALSE(started.IsCompleted()) << "it never reports; the start-up watchdog counts it as started";
}

TEST_F(FirebaseManagerTest, TheCheckAnsweredOnAnotherThreadContinuesOnTheGameThread) {
    Task<void> started = manager.Initialize();
    ASSERT_EQ(sdks.firebase->PendingDependencyChecks(), 1u);
    // Fires the answer from another thread. The continuation must only be queued there and run by
    // the next Frame, because the game's state belongs to the game thread.
    FakeCallLog::FireOnThread([&] { sdks.firebase->FireDependencyCheck(DependencyStatus::Available); });
    EXPECT_FALSE(FirebaseManager::IsFirebaseInitialized()) << "nothing runs on the SDK's thread";
    Frame();
    EXPECT_TRUE(FirebaseManager::IsFirebaseInitialized());
    EXPECT_TRUE(started.IsCompletedSuccessfully());
    // The recorded thread ids prove it for each SDK call after the check: one made straight from
    // the answering thread would carry a different id.
    for (const FakeCall& call : sdks.firebase->Calls()) {
        if (call.name != "CheckAndFixDependenciesAsync") {
            EXPECT_EQ(call.thread, std::this_thread::get_id()) << call.name;
        }
    }
}

// The reachability is set before the component is added, hence no fixture. The check is still
// asked and stays pending, but the task is complete without its answer.
TEST(FirebaseManagerStartup, WithoutANetworkTheStartUpDoesNotWaitForTheCheck) {
    FakeSdks sdks;
    Engine engine;
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    auto& manager = GameObject::Create("Firebase").AddComponent<FirebaseManager>();
    EXPECT_TRUE(manager.Initialize().IsCompletedSuccessfully());
    EXPECT_EQ(sdks.firebase->PendingDependencyChecks(), 1u);
}

TEST_F(FirebaseManagerTest, AManagerDestroyedBeforeTheAnswerIgnoresIt) {
    (void)manager.Initialize();
    Destroy(manager.GetGameObject());
    Frame();
    // The pending answer outlives the manager, so its continuation has to notice that the object
    // is gone and must touch neither the manager nor Firebase.
    sdks.firebase->FireDependencyCheck(DependencyStatus::Available);
    EXPECT_FALSE(FirebaseManager::IsFirebaseInitialized());
    EXPECT_EQ(sdks.firebase->Count("SetAnalyticsCollectionEnabled"), 0);
}

} // namespace
} // namespace wf::test
