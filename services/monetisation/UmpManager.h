#pragma once
// The consent flow at start-up: asks the User Messaging Platform to update
// the consent information (EEA debug geography for the listed test device),
// shows the consent form when it is required, decides from the stored TCF
// purpose consents whether ads may be personalised, and then starts AdMob
// and MAX (MAX with that decision as its consent flag). Its start-up counts
// as complete when MAX reports itself up.
//
// The decision is kept in the preference "AdsPersonalized" (1 personalised,
// 0 not) for later runs whose status is already Obtained. An update error,
// an Unknown status, a form error, an empty purpose string or a refusal to
// request ads leaves the ad networks unstarted; start-up then relies on the
// orchestrator's time-out, which stands still while the form waits for the
// player.
#include <array>
#include <optional>
#include <string>

#include "services/startup/BaseThirdPartyManager.h"
#include "services/sdk/IConsentSdk.h"

namespace wf {

class UmpManager : public BaseThirdPartyManager {
public:
    static constexpr const char* AdsPersonalizedKey = "AdsPersonalized";
    static constexpr const char* PurposeConsentsKey = "IABTCF_PurposeConsents";
    static constexpr size_t PurposeCount = 11;

    // Working copy of the purpose-consent string: slot i is '1' when TCF
    // purpose i + 1 has consent.
    std::array<char, PurposeCount> purposeConsentsDefault{};
    // The personalisation decision handed to MAX.
    bool isAdPersonalized = false;

    Task<void> Initialize() override;
    bool IsWaitingForPlayer() const override { return _formOpen; }

    void OnConsentInfoUpdated(std::optional<FormError> consentError);
    void OnDismissForm();
    void InitializeAds();
    // AdMob's start-up callback; the status is not inspected.
    void OnMobileAdsInitComplete();

private:
    // The consent form is on screen and the player has not answered it.
    bool _formOpen = false;
};

} // namespace wf
