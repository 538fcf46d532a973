/*
 * Asks the consent SDK for the player's status, shows the form where it is required, and turns the
 * answer into the flag with which MAX is started. Initialize only sends the request and then
 * waits; MAX's start callback ends that wait through OnInitializationComplete. InitializeAds is
 * reached when consent was obtained earlier, when it is not required, or when the form has been
 * dismissed and ads may be requested. Callbacks hold a Ref and look the manager up again, so a
 * late one finds nothing to act on.
 */
#include "services/monetisation/UmpManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Reflect.h"
#include "services/monetisation/AdmobManager.h"
#include "services/monetisation/AdsManager.h"
#include "services/sdk/ServiceSdks.h"
#include "services/sdk/ServiceSettings.h"

namespace wf {

WF_COMPONENT(UmpManager) {}

namespace {

// Indices count from 0, so index 0 is purpose 1. Any character other than '1' counts as refused.
// Indices are not checked and must be below PurposeCount.
bool AllConsented(const std::array<char, UmpManager::PurposeCount>& slots, std::initializer_list<size_t> indices) {
    return std::all_of(indices.begin(), indices.end(), [&](size_t i) { return slots[i] == '1'; });
}

} // namespace

Task<void> UmpManager::Initialize() {
    ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    request.debugSettings.debugGeography = DebugGeography::EEA;
    request.debugSettings.testDeviceHashedIds = {"", ServiceSettings::Current().consent.testDeviceHashedId};
    Ref<UmpManager> self(this);
    ServiceSdks::Consent().Update(request, [self](std::optional<FormError> error) {
        if (UmpManager* manager = self.Get()) manager->OnConsentInfoUpdated(std::move(error));
    });
    co_await AwaitCompletion();
}

void UmpManager::OnConsentInfoUpdated(std::optional<FormError> consentError) {
    IConsentSdk& consent = ServiceSdks::Consent();
    const ConsentStatus status = consent.GetConsentStatus();
    Log::Info("Consent Status: ", ToString(status));
    // The status is tested before the error, so an obtained or not-required status starts ads even
    // if the update failed. An error only keeps the form from opening.
    if (status == ConsentStatus::Obtained) {
        Log::Info("Consent Obtained Required");
        // A later run: the form is not shown again, the stored decision holds.
        isAdPersonalized = PlayerPrefs::GetInt(AdsPersonalizedKey, 1) == 1;
        InitializeAds();
        return;
    }
    if (status == ConsentStatus::NotRequired) {
        Log::Info("Consent Not Required: Initialize Ads For Non EEa Area");
        InitializeAds();
        return;
    }
    if (!consentError && status == ConsentStatus::Required) {
        Ref<UmpManager> self(this);
        _formOpen = true;
        consent.LoadAndShowConsentFormIfRequired([self](std::optional<FormError> formError) {
            UmpManager* manager = self.Get();
            if (!manager) return;
            // Cleared before the error is examined, so the flag drops whether the form succeeded
            // or failed.
            manager->_formOpen = false;
            if (formError) {
                Log::Error("Consent Form Error: ", formError->message);
                return;
            }
            Log::Info("Consent Form displayed for EEa Area");
            manager->OnDismissForm();
        });
    }
}

void UmpManager::OnDismissForm() {
    Log::Info("On Dismiss Consent Form");
    const std::string purposes = ServiceSdks::MobileAds().GetApplicationPreferenceString(PurposeConsentsKey).value_or("");
    Log::Info("Two Purpose Consent Length ", purposes.size());
    // Purposes beyond the end of a short string count as refused: "11" grants purposes 1 and 2
    // only.
    purposeConsentsDefault.fill('0');
    if (purposes.empty()) return;

    // Bounds the copy by the array, so extra characters in a longer string are ignored.
    const size_t copied = std::min(purposes.size(), PurposeCount);
    for (size_t i = 0; i < copied; ++i) {
        purposeConsentsDefault[i] = purposes[i];
        Log::Info("Purpose ", i + 1, ": ", purposes[i]);
    }

    // TCF purposes 1-4, 7, 9 and 10 allow personalised ads; 1, 2, 7, 9 and
    // 10 without 3 and 4 allow only non-personalised ones.
    if (AllConsented(purposeConsentsDefault, {0, 1, 2, 3, 6, 8, 9})) {
        // The wider set is tested first because it contains the narrower one, which would
        // otherwise match as well. "1111001011" ends here; "1100001011" fails on purpose 3 and
        // falls to the next branch.
        isAdPersonalized = true;
        PlayerPrefs::SetInt(AdsPersonalizedKey, 1);
    } else if (AllConsented(purposeConsentsDefault, {0, 1, 6, 8, 9})) {
        isAdPersonalized = false;
        PlayerPrefs::SetInt(AdsPersonalizedKey, 0);
    } else {
        isAdPersonalized = false;
    }

    // The decision above is kept even when ads may not be requested; only the start of the
    // networks is skipped.
    if (!ServiceSdks::Consent().CanRequestAds()) return;
    Log::Info("On Dismiss Consent Form: Can Request Ads is True");
    InitializeAds();
}

void UmpManager::InitializeAds() {
    Log::Info("initializeAds");
    // AdMob and MAX start independently. AdMob's completion only triggers its own loading, while
    // MAX's completes this start-up step.
    Ref<UmpManager> self(this);
    // AdMob may report from another thread; what follows schedules game work.
    ServiceSdks::MobileAds().Initialize([self] {
        MainThread::RunOrPost([self] {
            if (UmpManager* manager = self.Get()) manager->OnMobileAdsInitComplete();
        });
    });
    if (!AdsManager::Instance) {
        Log::Error(GetGameObject().GetName(), ": UmpManager: there is no AdsManager, so MAX is not started");
        return;
    }
    // The flag is passed by value, so isAdPersonalized must be settled before this call; later
    // changes do not reach MAX from here.
    AdsManager::Instance->InitializeMax(isAdPersonalized, [self](const std::string& name) {
        if (UmpManager* manager = self.Get()) manager->OnInitializationComplete(name);
    });
}

void UmpManager::OnMobileAdsInitComplete() {
    Log::Info("Admob Initialize Successfully");
    if (AdmobManager::Instance) AdmobManager::Instance->LoadAds();
    else Log::Error(GetGameObject().GetName(), ": UmpManager: there is no AdmobManager to load AdMob ads");
}

} // namespace wf
