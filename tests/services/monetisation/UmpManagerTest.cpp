/*
 * Follows the consent flow from the request for an update, through the form, to the start of the
 * two ad networks. Tests play the consent platform: they set a status, fire the update and, where
 * a form is shown, dismiss it with a purpose string in the stored preferences. The status is read
 * when the event fires, so it must be set first. The start-up task completes only when MAX reports
 * that it is up, which makes an unfinished task the sign of a flow that stopped early.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/monetisation/AdmobManager.h"
#include "services/monetisation/AdsManager.h"
#include "services/monetisation/AppOpenAdCaller.h"
#include "services/monetisation/UmpManager.h"
#include "tests/services/support/ServiceTest.h"

namespace wf::test {
namespace {

class UmpManagerTest : public ServiceTest {
protected:
    // The body runs after the members below are initialised, so both objects exist by the time
    // they are linked.
    UmpManagerTest() { admob.appOpenAdCaller = &appOpen; }
    AnalyticsManager& analytics = Make<AnalyticsManager>("Analytics");
    AdsManager& ads = Make<AdsManager>("Ads Manager");
    AppOpenAdCaller& appOpen = Make<AppOpenAdCaller>("AppOpen");
    AdmobManager& admob = Make<AdmobManager>("Admob");
    UmpManager& ump = Make<UmpManager>("Consent");

    // Start-up up to the consent platform's answer with this status.
    Task<void> Answer(ConsentStatus status, std::optional<FormError> error = std::nullopt) {
        // Initialize has to come first: it sends the update request that the event below answers.
        Task<void> started = ump.Initialize();
        sdks.consent->status = status;
        sdks.consent->FireConsentInfoUpdated(error);
        return started;
    }
    // The form is dismissed with this purpose string stored (nullopt: none).
    void DismissFormWith(std::optional<std::string> purposes) {
        // The string must be stored before the form is reported done, since the dismissal reads
        // it. With nullopt the key is left as it is, which is a different case from storing an
        // empty string.
        if (purposes) sdks.mobileAds->preferences[UmpManager::PurposeConsentsKey] = *purposes;
        sdks.consent->status = ConsentStatus::Obtained;
        sdks.consent->FireFormDone();
    }
    // Compares with exactly 1, so a network that is started twice fails the check as well.
    bool NetworksStarted() const { return sdks.mobileAds->Count("Initialize") == 1 && sdks.max->Count("InitializeSdk") == 1; }
    std::optional<int> StoredDecision() const {
        // Tells a missing decision from a stored 0, which GetInt alone could not do.
        if (!PlayerPrefs::HasKey(UmpManager::AdsPersonalizedKey)) return std::nullopt;
        return PlayerPrefs::GetInt(UmpManager::AdsPersonalizedKey);
    }
};

TEST_F(UmpManagerTest, AsksForAnUpdateWithTheTestDeviceInTheEea) {
    Task<void> started = ump.Initialize();
    // Sending the request doesn't finish the task; that takes the whole flow.
    EXPECT_FALSE(started.IsCompleted());
    ASSERT_TRUE(sdks.consent->lastRequest.has_value());
    const ConsentRequestParameters& request = *sdks.consent->lastRequest;
    EXPECT_FALSE(request.tagForUnderAgeOfConsent);
    EXPECT_EQ(request.debugSettings.debugGeography, DebugGeography::EEA);
    EXPECT_EQ(request.debugSettings.testDeviceHashedIds,
              (std::vector<std::string>{"", "0123456789ABCDEF0123456789ABCDEF"}));
}

TEST_F(UmpManagerTest, OutsideTheEeaBothNetworksStartWithoutConsentAndMaxCompletesTheStart) {
    Task<void> started = Answer(ConsentStatus::NotRequired);
    EXPECT_EQ(logs.Count(LogLevel::Info, "Consent Status: NotRequired"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Info, "Consent Not Required: Initialize Ads For Non EEa Area"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Info, "initializeAds"), 1);
    EXPECT_TRUE(NetworksStarted());
    // No consent was asked for, so none is claimed towards MAX.
    EXPECT_FALSE(sdks.max->hasUserConsent);
    EXPECT_FALSE(started.IsCompleted()) << "not before MAX is up";
    sdks.max->FireSdkInitialized();
    EXPECT_TRUE(started.IsCompletedSuccessfully());
    EXPECT_EQ(logs.Count(LogLevel::Info, "Task Initialization Complete: UmpManager"), 1);
    EXPECT_EQ(sdks.consent->Count("LoadAndShowConsentFormIfRequired"), 0);
}

TEST_F(UmpManagerTest, AdmobStartingOnAnotherThreadLoadsItsAdsOnTheGameThread) {
    (void)Answer(ConsentStatus::NotRequired);
    FakeCallLog::FireOnThread([&] { sdks.mobileAds->FireInitialized(); });
    // The event has arrived on the other thread, but loading waits for the frame below.
    EXPECT_EQ(sdks.mobileAds->Count("LoadInterstitialAd"), 0);
    Frame();
    EXPECT_EQ(logs.Count(LogLevel::Info, "Admob Initialize Successfully"), 1);
    ASSERT_EQ(sdks.mobileAds->Count("LoadInterstitialAd"), 1);
    EXPECT_EQ(sdks.mobileAds->CallsNamed("LoadInterstitialAd")[0].thread, std::this_thread::get_id());
    EXPECT_EQ(sdks.mobileAds->Count("LoadRewardedAd"), 1);
}

TEST_F(UmpManagerTest, ALaterRunWithConsentObtainedUsesTheStoredDecision) {
    // With no stored decision, consent counts as given; a stored 0 is what turns it off. The case
    // without a value has to come first, because the values set by later cases stay in the
    // preferences.
    const std::pair<std::optional<int>, bool> cases[] = {{std::nullopt, true}, {1, true}, {0, false}};
    for (const auto& [stored, consent] : cases) {
        SCOPED_TRACE(stored ? *stored : -1);
        if (stored) PlayerPrefs::SetInt(UmpManager::AdsPersonalizedKey, *stored);
        // Each case makes a new manager to stand for a new run of the game, while the stored
        // preferences carry over.
        auto& later = Make<UmpManager>("Consent, later run");
        (void)later.Initialize();
        sdks.consent->status = ConsentStatus::Obtained;
        sdks.consent->FireConsentInfoUpdated();
        EXPECT_EQ(later.isAdPersonalized, consent);
        EXPECT_EQ(sdks.max->hasUserConsent, consent);
        EXPECT_EQ(sdks.consent->Count("LoadAndShowConsentFormIfRequired"), 0) << "no form on a later run";
    }
    EXPECT_EQ(logs.Count(LogLevel::Info, "Consent Obtained Required"), 3);
}

TEST_F(UmpManagerTest, TheDismissedFormDecidesFromThePurposeString) {
    struct Case {
        const char* what;
        std::optional<std::string> purposes;
        bool started;
        bool personalised;
        std::optional<int> stored;
        size_t length;
    };
    // Character n of the string stands for purpose n. In these rows, when 1, 2, 7, 9 and 10 are
    // granted, 3 and 4 together decide between storing 1 and 0. Without 1 or without 10 nothing is
    // stored and ads are not personalised. A string with any content starts the networks, even one
    // that refuses everything; an empty or absent one doesn't.
    const Case cases[] = {
        {"purposes 1-4, 7, 9, 10", "1111001011", true, true, 1, 10},
        {"purposes 1, 2, 7, 9, 10", "1100001011", true, false, 0, 10},
        {"purposes 1-4, 7, 9 without 10", "1111001010", true, false, std::nullopt, 10},
        {"purposes 1, 2, 4, 7, 9, 10 without 3", "1101001011", true, false, 0, 10},
        {"purposes 2-4, 7, 9, 10 without 1", "0111001011", true, false, std::nullopt, 10},
        {"too short to decide", "1111", true, false, std::nullopt, 4},
        {"twelve characters", "111100101110", true, true, 1, 12},
        {"all refused", "0000000000", true, false, std::nullopt, 10},
        {"empty", "", false, false, std::nullopt, 0},
        {"absent", std::nullopt, false, false, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stored decisions, purpose strings, call counts and log lines from the previous case
        // would distort this one. NetworksStarted in particular needs counts that start from zero.
        PlayerPrefs::DeleteAll();
        sdks.mobileAds->preferences.clear();
        sdks.max->ClearCalls();
        sdks.mobileAds->ClearCalls();
        logs.Clear();
        auto& flow = Make<UmpManager>(std::string("Consent ") + c.what);
        Task<void> started = flow.Initialize();
        sdks.consent->status = ConsentStatus::Required;
        sdks.consent->FireConsentInfoUpdated();
        // Stops here if no form is waiting, since the dismissal below would have nothing to
        // answer.
        ASSERT_EQ(sdks.consent->PendingForms(), 1u);
        DismissFormWith(c.purposes);

        EXPECT_EQ(logs.Count(LogLevel::Info, "Consent Form displayed for EEa Area"), 1);
        EXPECT_EQ(Lines("On Dismiss Consent Form"), 1);
        EXPECT_EQ(logs.Count(LogLevel::Info, "Two Purpose Consent Length " + std::to_string(c.length)), 1) << logs.All();
        EXPECT_EQ(flow.isAdPersonalized, c.personalised);
        EXPECT_EQ(StoredDecision(), c.stored);
        EXPECT_EQ(NetworksStarted(), c.started);
        if (c.started) {
            EXPECT_EQ(sdks.max->hasUserConsent, c.personalised);
            EXPECT_EQ(logs.Count(LogLevel::Info, "On Dismiss Consent Form: Can Request Ads is True"), 1);
        }
        // Slots the string did not reach read '0'; a longer string stops at 11.
        std::string slots(flow.purposeConsentsDefault.begin(), flow.purposeConsentsDefault.end());
        // For example, "1111" is padded to "11110000000", while the twelve characters
        // "111100101110" are cut to "11110010111".
        std::string expected = c.purposes.value_or("").substr(0, 11);
        expected.resize(11, '0');
        EXPECT_EQ(slots, expected);
        // Fired in each case, but it completes the task only where the flow had started MAX.
        sdks.max->FireSdkInitialized();
        EXPECT_EQ(started.IsCompleted(), c.started);
    }
}

TEST_F(UmpManagerTest, AdsThatMayNotBeRequestedLeaveTheNetworksUnstarted) {
    (void)Answer(ConsentStatus::Required);
    // Set before the dismissal, which is when the flow asks whether ads may be requested.
    sdks.consent->canRequestAds = false;
    DismissFormWith("1111001011");
    // The player's choice is stored whether or not ads may be requested now, so that a later run
    // can use it.
    EXPECT_EQ(StoredDecision(), std::optional<int>(1)) << "the decision is still kept";
    EXPECT_FALSE(NetworksStarted());
    EXPECT_EQ(logs.Count(LogLevel::Info, "Can Request Ads is True"), 0);
}

TEST_F(UmpManagerTest, AFormErrorIsLoggedAndStopsTheFlow) {
    (void)Answer(ConsentStatus::Required);
    // An error means there is no answer to read, so the dismissal steps are skipped and no network
    // starts.
    sdks.consent->FireFormDone(FormError{1, "form unavailable"});
    EXPECT_EQ(logs.Count(LogLevel::Error, "Consent Form Error: form unavailable"), 1);
    EXPECT_EQ(Lines("On Dismiss Consent Form"), 0);
    EXPECT_FALSE(NetworksStarted());
}

TEST_F(UmpManagerTest, AnUpdateErrorOrUnknownStatusGoesNoFurther) {
    // The first case has a status that would otherwise bring up the form, so it shows that the
    // error takes precedence.
    const std::pair<ConsentStatus, std::optional<FormError>> cases[] = {
        {ConsentStatus::Required, FormError{2, "network"}}, {ConsentStatus::Unknown, std::nullopt}};
    for (const auto& [status, error] : cases) {
        auto& flow = Make<UmpManager>("Consent");
        Task<void> started = flow.Initialize();
        sdks.consent->status = status;
        sdks.consent->FireConsentInfoUpdated(error);
        EXPECT_EQ(sdks.consent->Count("LoadAndShowConsentFormIfRequired"), 0);
        EXPECT_FALSE(NetworksStarted());
        // The task is left open on purpose of the flow: no step after this point completes it, and
        // a waiting start-up has to rely on its own time-out.
        EXPECT_FALSE(started.IsCompleted());
    }
}

TEST(UmpManagerStartup, WithoutANetworkItIsCompleteButTheFlowStillRuns) {
    // Built by hand instead of through the fixture, so that the network is off before the manager
    // is created.
    FakeSdks sdks;
    Engine engine;
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    auto& ump = GameObject::Create("Consent").AddComponent<UmpManager>();
    EXPECT_TRUE(ump.Initialize().IsCompletedSuccessfully());
    // The start-up doesn't wait for consent when offline, yet the update request has still been
    // sent.
    EXPECT_EQ(sdks.consent->PendingUpdates(), 1u);
}

} // namespace
} // namespace wf::test
