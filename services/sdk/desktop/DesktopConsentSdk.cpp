/*
 * Simulates the consent flow. Update settles the status after a delay, the form step acts only
 * when that status is Required, and Answer stores the choice and moves the status to Obtained.
 * Update has to finish first, because the status starts as Unknown, which allows no ads and opens
 * no form. Delayed steps hold a weak reference to _alive and stop once this object has gone.
 */
#include "services/sdk/desktop/DesktopConsentSdk.h"

#include <algorithm>

#include "engine/prefs/PlayerPrefs.h"
#include "services/sdk/desktop/DesktopNetwork.h"
#include "services/sdk/desktop/DesktopScheduler.h"

namespace wf {

DesktopConsentSdk::DesktopConsentSdk(const DesktopSimulation& simulation, IConsentFormPresenter* presenter)
    : _settings(simulation.consent), _autoCloseSeconds(simulation.headlessAutoCloseSeconds), _presenter(presenter) {}

void DesktopConsentSdk::Update(const ConsentRequestParameters& request,
                               std::function<void(std::optional<FormError>)> onUpdated) {
    bool inEea = _settings.region == "EEA";
    const auto& devices = request.debugSettings.testDeviceHashedIds;
    const bool testDevice = !_settings.deviceHashedId.empty() &&
                            std::find(devices.begin(), devices.end(), _settings.deviceHashedId) != devices.end();
    // On a test device the debug geography overrides the region both ways: EEA brings an outside
    // device in, and any other value except Disabled takes an EEA device out.
    if (testDevice && request.debugSettings.debugGeography != DebugGeography::Disabled)
        inEea = request.debugSettings.debugGeography == DebugGeography::EEA;

    std::weak_ptr<bool> alive = _alive;
    DesktopScheduler::Current().After(_settings.updateDelaySeconds, [this, alive, inEea, onUpdated] {
        if (alive.expired()) return;
        if (_settings.updateFails || !DesktopNetworkIsUp()) {
            // A failed update also withdraws an earlier permission, so CanRequestAds turns false
            // until a later update succeeds. The stored answer is not touched.
            _status = ConsentStatus::Unknown;
            if (onUpdated)
                onUpdated(FormError{1, _settings.updateFails ? "simulated consent-information failure"
                                                             : "the consent server cannot be reached (no network)"});
            return;
        }
        // The region is tested before the stored answer, so outside the EEA the result is
        // NotRequired even if a form was once answered.
        if (!inEea) _status = ConsentStatus::NotRequired;
        else if (PlayerPrefs::GetInt(StatusKey, 0) == static_cast<int>(ConsentStatus::Obtained)) _status = ConsentStatus::Obtained;
        else _status = ConsentStatus::Required;
        if (onUpdated) onUpdated(std::nullopt);
    });
}

bool DesktopConsentSdk::CanRequestAds() {
    return _status == ConsentStatus::Obtained || _status == ConsentStatus::NotRequired;
}

void DesktopConsentSdk::LoadAndShowConsentFormIfRequired(std::function<void(std::optional<FormError>)> onDone) {
    // Unknown leaves here as well, without an error, so a call with no error does not prove
    // consent; CanRequestAds does.
    if (_status != ConsentStatus::Required) {
        if (onDone) onDone(std::nullopt);
        return;
    }
    if (_settings.formFails) {
        if (onDone) onDone(FormError{2, "simulated consent-form failure"});
        return;
    }
    if (_form) return; // one form at a time
    _onFormDone = std::move(onDone);
    std::weak_ptr<bool> alive = _alive;
    _form = std::make_unique<DesktopConsentForm>([this, alive](const std::string& purposes) {
        if (!alive.expired()) Answer(purposes);
    });
    if (_presenter) {
        _presenter->Present(*_form);
        return;
    }
    DesktopScheduler::Current().After(_autoCloseSeconds, [this, alive] {
        // OpenForm lets the form be answered before this timer fires, and by then it may already
        // have been released.
        if (alive.expired() || !_form) return;
        if (_settings.headlessDecision == "RejectAll") {
            _form->RejectAll();
        } else if (_settings.headlessDecision == "ChoosePurposes") {
            // Purposes beyond the end of the configured string count as refused: "11" gives
            // "11000000000".
            for (size_t i = 0; i < DesktopConsentForm::PurposeCount; ++i)
                _form->SetPurpose(i, i < _settings.headlessPurposes.size() && _settings.headlessPurposes[i] == '1');
            _form->ConfirmChoices();
        } else {
            _form->AcceptAll();
        }
    });
}

void DesktopConsentSdk::Answer(const std::string& purposeConsents) {
    PlayerPrefs::SetString(PurposeConsentsKey, purposeConsents);
    PlayerPrefs::SetInt(StatusKey, static_cast<int>(ConsentStatus::Obtained));
    // Takes effect at once, so CanRequestAds is already true before the done callback runs on a
    // later scheduler step.
    _status = ConsentStatus::Obtained;
    if (_presenter) _presenter->Dismiss();
    // The form's own callback must not outlive the form it came from: finish
    // on the next frame.
    auto done = std::move(_onFormDone);
    // A moved-from std::function has an unspecified value, so it is cleared explicitly.
    _onFormDone = nullptr;
    std::weak_ptr<bool> alive = _alive;
    DesktopScheduler::Current().After(0, [this, alive, done] {
        if (alive.expired()) return;
        _form.reset();
        if (done) done(std::nullopt);
    });
}

} // namespace wf
