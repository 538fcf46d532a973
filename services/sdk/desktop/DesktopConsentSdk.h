#pragma once
// The desktop stand-in for the User Messaging Platform. Implements: the
// consent-information update after a delay, for the configured region (a
// request listing this device's hashed id gets its debug geography instead);
// the status (NotRequired outside the EEA; in the EEA Obtained once a form was
// answered, else Required); the consent form, drawn by a presenter or, headless,
// answered after the auto-close time with the configured decision; storage of
// the answer in the preference store ("IABTCF_PurposeConsents", as the
// platform does, and its status); simulated update and form failures.
// Does not implement: vendor lists, legitimate interests, privacy-options
// re-entry, age gating. Game thread only.
#include <functional>
#include <memory>
#include <optional>

#include "services/sdk/IConsentSdk.h"
#include "services/sdk/ServiceSettings.h"
#include "services/sdk/desktop/DesktopConsentForm.h"

namespace wf {

class DesktopConsentSdk : public IConsentSdk {
public:
    // The stand-in's own record of an answered form (integer, a ConsentStatus).
    static constexpr const char* StatusKey = "DesktopConsentStatus";
    static constexpr const char* PurposeConsentsKey = "IABTCF_PurposeConsents";

    // presenter may be null (headless).
    DesktopConsentSdk(const DesktopSimulation& simulation, IConsentFormPresenter* presenter);

    void Update(const ConsentRequestParameters& request, std::function<void(std::optional<FormError>)> onUpdated) override;
    ConsentStatus GetConsentStatus() override { return _status; }
    bool CanRequestAds() override;
    void LoadAndShowConsentFormIfRequired(std::function<void(std::optional<FormError>)> onDone) override;

    // The form on screen, if any (what a UI or a test answers).
    DesktopConsentForm* OpenForm() { return _form.get(); }

private:
    void Answer(const std::string& purposeConsents);

    DesktopSimulation::Consent _settings;
    float _autoCloseSeconds;
    IConsentFormPresenter* _presenter;
    ConsentStatus _status = ConsentStatus::Unknown;
    std::unique_ptr<DesktopConsentForm> _form;
    std::function<void(std::optional<FormError>)> _onFormDone;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace wf
