/*
 * Tests desktop consent at two levels: the form alone, which turns choices into a string of ones
 * and zeros, and the consent service, which decides whether consent is needed, shows the form and
 * stores the answer in PlayerPrefs. The service tests call Update first, which settles the status,
 * and then ask for the form; callbacks fill optionals in the fixture. Settings and options are
 * changed before Install(), which makes a fresh set of services, while the stored answer outlives
 * it.
 */
#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "services/sdk/ServiceSdks.h"
#include "services/sdk/desktop/DesktopConsentForm.h"
#include "services/sdk/desktop/DesktopConsentSdk.h"
#include "tests/services/sdk/DesktopTest.h"

namespace wf::test {
namespace {

TEST(DesktopConsentForm, EachDecisionBecomesAPurposeString) {
    struct Case {
        const char* what;
        std::function<void(DesktopConsentForm&)> decide;
        const char* stored;
    };
    const Case cases[] = {
        {"accept all", [](DesktopConsentForm& f) { f.AcceptAll(); }, "11111111111"},
        {"reject all", [](DesktopConsentForm& f) { f.RejectAll(); }, "00000000000"},
        {"choose 1, 2, 7, 9, 10",
         [](DesktopConsentForm& f) {
             // The list numbers purposes from 1 and SetPurpose() from 0, so purpose 7 sets index
             // 6, the seventh character of 11000010110.
             for (size_t p : {1, 2, 7, 9, 10}) f.SetPurpose(p - 1, true);
             f.SetPurpose(42, true); // no such purpose: ignored
             f.ConfirmChoices();
         },
         "11000010110"},
        {"choose, change mind, confirm",
         [](DesktopConsentForm& f) {
             f.SetPurpose(0, true);
             f.SetPurpose(0, false);
             f.SetPurpose(3, true);
             f.ConfirmChoices();
         },
         "00010000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> decisions;
        DesktopConsentForm form([&](const std::string& s) { decisions.push_back(s); });
        c.decide(form);
        form.AcceptAll(); // one decision per form
        // Exactly one entry: the late AcceptAll() may neither call back again nor replace the
        // first string.
        EXPECT_EQ(decisions, std::vector<std::string>{c.stored});
        EXPECT_TRUE(form.IsDecided());
    }
    EXPECT_STREQ(DesktopConsentForm::PurposeName(0), "Store and/or access information on a device");
}

// Decides inside Present(), so the form is answered before that call returns. With `choose` left
// empty it only counts, and the form stays undecided.
struct ChoosingPresenter : IConsentFormPresenter {
    std::function<void(DesktopConsentForm&)> choose;
    int presented = 0, dismissed = 0;
    void Present(DesktopConsentForm& form) override {
        ++presented;
        if (choose) choose(form);
    }
    void Dismiss() override { ++dismissed; }
};

class DesktopConsentTest : public DesktopTest {
protected:
    // The outer optional tells whether the callback has come, the inner one whether it brought an
    // error. Set outside and empty inside means success.
    std::optional<std::optional<FormError>> updated, formDone;
    void UpdateWith(std::vector<std::string> testDevices, DebugGeography geography = DebugGeography::EEA) {
        ConsentRequestParameters request;
        request.debugSettings.debugGeography = geography;
        request.debugSettings.testDeviceHashedIds = std::move(testDevices);
        // Cleared first, so that an answer from an earlier update cannot pass for this one.
        updated.reset();
        ServiceSdks::Consent().Update(request, [this](std::optional<FormError> e) { updated = e; });
        Run(0.15);
        ASSERT_TRUE(updated.has_value());
    }
    void ShowForm() {
        formDone.reset();
        ServiceSdks::Consent().LoadAndShowConsentFormIfRequired([this](std::optional<FormError> e) { formDone = e; });
    }
};

TEST_F(DesktopConsentTest, InTheEeaTheHeadlessFormIsAnsweredAndStoredForLaterRuns) {
    UpdateWith({});
    EXPECT_EQ(ServiceSdks::Consent().GetConsentStatus(), ConsentStatus::Required);
    EXPECT_FALSE(ServiceSdks::Consent().CanRequestAds());
    ShowForm();
    // The headless form answers by itself: not yet at 0.9 s, but by 1.1 s.
    Run(0.9);
    EXPECT_FALSE(formDone.has_value());
    Run(0.2);
    ASSERT_TRUE(formDone.has_value());
    EXPECT_FALSE(formDone->has_value());
    EXPECT_EQ(PlayerPrefs::GetString(DesktopConsentSdk::PurposeConsentsKey), "11111111111");
    EXPECT_EQ(ServiceSdks::MobileAds().GetApplicationPreferenceString("IABTCF_PurposeConsents"),
              std::optional<std::string>("11111111111"));
    EXPECT_TRUE(ServiceSdks::Consent().CanRequestAds());

    Install(); // the next run
    UpdateWith({});
    EXPECT_EQ(ServiceSdks::Consent().GetConsentStatus(), ConsentStatus::Obtained);
    ShowForm();
    // Checked without running the clock: with consent already obtained, the callback comes within
    // the call itself.
    EXPECT_TRUE(formDone.has_value()) << "no form once answered";
}

TEST_F(DesktopConsentTest, ThePresentersChoiceIsStored) {
    ChoosingPresenter presenter;
    presenter.choose = [](DesktopConsentForm& form) { form.RejectAll(); };
    options.consentPresenter = &presenter;
    Install();
    UpdateWith({});
    ShowForm();
    Run(0.05);
    EXPECT_EQ(presenter.presented, 1);
    // The form must be taken down once, even though it was decided while still being presented.
    EXPECT_EQ(presenter.dismissed, 1);
    ASSERT_TRUE(formDone.has_value());
    EXPECT_EQ(PlayerPrefs::GetString(DesktopConsentSdk::PurposeConsentsKey), "00000000000");
    EXPECT_EQ(ServiceSdks::Consent().GetConsentStatus(), ConsentStatus::Obtained);
}

TEST_F(DesktopConsentTest, TheRegionAndTheDebugGeographyOfListedDevicesDecideWhetherConsentIsNeeded) {
    settings.desktop.consent.region = "NotEEA";
    settings.desktop.consent.deviceHashedId = "FEDCBA9876543210FEDCBA9876543210";
    Install();
    // This device's id is not in the list, so the EEA debug geography is ignored and the NotEEA
    // region counts.
    UpdateWith({"", "0000"});
    EXPECT_EQ(ServiceSdks::Consent().GetConsentStatus(), ConsentStatus::NotRequired);
    EXPECT_TRUE(ServiceSdks::Consent().CanRequestAds());
    // Now the id is listed, and the debug geography overrides the region.
    UpdateWith({"", "FEDCBA9876543210FEDCBA9876543210"});
    EXPECT_EQ(ServiceSdks::Consent().GetConsentStatus(), ConsentStatus::Required);
    // Disabled gives no override even for a listed device, so the region decides again.
    UpdateWith({"", "FEDCBA9876543210FEDCBA9876543210"}, DebugGeography::Disabled);
    EXPECT_EQ(ServiceSdks::Consent().GetConsentStatus(), ConsentStatus::NotRequired);
}

TEST_F(DesktopConsentTest, SimulatedFailuresReachTheCallbacks) {
    settings.desktop.consent.updateFails = true;
    Install();
    UpdateWith({});
    EXPECT_TRUE(updated->has_value());
    EXPECT_EQ(ServiceSdks::Consent().GetConsentStatus(), ConsentStatus::Unknown);

    settings.desktop.consent.updateFails = false;
    settings.desktop.consent.formFails = true;
    Install();
    UpdateWith({});
    ShowForm();
    // The form's failure is reported within the call, with no time run. The update before it went
    // through, so the error is the form's own.
    ASSERT_TRUE(formDone.has_value());
    EXPECT_TRUE(formDone->has_value());
    // A failed form must not leave a stored answer, or a later run would take it for the user's
    // choice.
    EXPECT_FALSE(PlayerPrefs::HasKey(DesktopConsentSdk::PurposeConsentsKey));
}

} // namespace
} // namespace wf::test
