// The start-up while the consent form waits for the player: the time-out of
// a silent service stands still, the start-up stays held (so the gameplay
// scene, and with it every level report, waits), and nothing is reported to
// analytics before the answer.
#include <gtest/gtest.h>

#include "services/analytics/AnalyticsManager.h"
#include "services/monetisation/AdmobManager.h"
#include "services/monetisation/AdsManager.h"
#include "services/monetisation/AppOpenAdCaller.h"
#include "services/startup/ThirdPartyInitializationManager.h"
#include "services/monetisation/UmpManager.h"
#include "tests/services/support/ServiceTest.h"

namespace wf::test {
namespace {

class ConsentWaitTest : public ServiceTest {
protected:
    ConsentWaitTest() {
        admob.appOpenAdCaller = &appOpen;
        for (BaseThirdPartyManager* m : std::initializer_list<BaseThirdPartyManager*>{&ump, &ads, &admob, &analytics})
            orchestrator._thirdPartyTasks.emplace_back(m);
        EXPECT_FLOAT_EQ(orchestrator.startupTimeoutSeconds, 10.0f);
    }
    ThirdPartyInitializationManager& orchestrator = Make<ThirdPartyInitializationManager>("Services");
    UmpManager& ump = Make<UmpManager>("UmpManager");
    AdsManager& ads = Make<AdsManager>("Ads Manager");
    AppOpenAdCaller& appOpen = Make<AppOpenAdCaller>("AppOpen");
    AdmobManager& admob = Make<AdmobManager>("Admob Manager");
    AnalyticsManager& analytics = Make<AnalyticsManager>("Analytics Manager");

    // Start-up up to the consent form on screen.
    Task<void> StartWithTheFormShown() {
        Task<void> all = orchestrator.Initialize();
        sdks.consent->status = ConsentStatus::Required;
        sdks.consent->FireConsentInfoUpdated();
        EXPECT_EQ(sdks.consent->PendingForms(), 1u);
        return all;
    }
    void ExpectNothingReported() const {
        EXPECT_TRUE(sdks.gameAnalytics->Progressions().empty());
        EXPECT_TRUE(sdks.gameAnalytics->AdEvents().empty());
        EXPECT_TRUE(sdks.gameAnalytics->DesignEvents().empty());
        EXPECT_TRUE(sdks.firebase->Events().empty());
        EXPECT_TRUE(sdks.appMetrica->Events().empty());
    }
    void Dismiss(const std::string& purposes) {
        sdks.mobileAds->preferences[UmpManager::PurposeConsentsKey] = purposes;
        sdks.consent->status = ConsentStatus::Obtained;
        sdks.consent->FireFormDone();
    }
};

TEST_F(ConsentWaitTest, AnUnansweredFormHoldsTheStartWithoutATimeOutAndReportsNothing) {
    Task<void> all = StartWithTheFormShown();
    EXPECT_TRUE(ump.IsWaitingForPlayer());
    Run(60);
    EXPECT_FALSE(all.IsCompleted()) << "the start-up went on behind the form";
    EXPECT_EQ(logs.Count(LogLevel::Warning, "did not report"), 0);
    EXPECT_EQ(sdks.max->Count("InitializeSdk"), 0) << "no ad network before the answer";
    ExpectNothingReported();

    // The answer starts the networks; MAX coming up completes the start.
    Dismiss("11110010110");
    EXPECT_FALSE(ump.IsWaitingForPlayer());
    sdks.max->FireSdkInitialized();
    Frame();
    EXPECT_TRUE(all.IsCompletedSuccessfully());
    EXPECT_EQ(logs.Count(LogLevel::Warning, "did not report"), 0);
}

TEST_F(ConsentWaitTest, TheTimeOutCountsOnlyFromTheAnswer) {
    Task<void> all = StartWithTheFormShown();
    Run(30);
    // An empty purpose string starts no ad network: the consent manager
    // stays silent, and only the time-out opens the game, 10 s later.
    Dismiss("");
    Run(9.5);
    EXPECT_FALSE(all.IsCompleted()) << "the time the form was open counted towards the time-out";
    Run(1);
    EXPECT_TRUE(all.IsCompletedSuccessfully());
    EXPECT_EQ(logs.Count(LogLevel::Warning, "UmpManager did not report"), 1);
}

TEST_F(ConsentWaitTest, AFormErrorEndsTheWaitSoTheTimeOutRuns) {
    Task<void> all = StartWithTheFormShown();
    sdks.consent->FireFormDone(FormError{3, "no form"});
    EXPECT_FALSE(ump.IsWaitingForPlayer());
    Run(10.5);
    EXPECT_TRUE(all.IsCompletedSuccessfully());
    EXPECT_EQ(logs.Count(LogLevel::Warning, "UmpManager did not report"), 1);
}

} // namespace
} // namespace wf::test
