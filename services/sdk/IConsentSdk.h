#pragma once
// What the game asks of Google's User Messaging Platform: one consent
// information update with debug settings, the consent status, whether ads may
// be requested, and the consent form shown when required. The TCF strings the
// platform stores are read through IMobileAds::GetApplicationPreferenceString.
// Callbacks arrive on the game thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wf {

enum class ConsentStatus : int32_t { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class DebugGeography : int32_t { Disabled = 0, EEA = 1, NotEEA = 2 };

const char* ToString(ConsentStatus status);

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    // The debug geography applies only to the devices listed here.
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings debugSettings;
};

struct FormError {
    int errorCode = 0;
    std::string message;
};

class IConsentSdk {
public:
    virtual ~IConsentSdk() = default;
    // onUpdated gets the update's error, or nullopt.
    virtual void Update(const ConsentRequestParameters& request,
                        std::function<void(std::optional<FormError>)> onUpdated) = 0;
    virtual ConsentStatus GetConsentStatus() = 0;
    virtual bool CanRequestAds() = 0;
    // Shows the form only when the status asks for one; onDone gets the form's
    // error, or nullopt once it is dismissed (or was not needed).
    virtual void LoadAndShowConsentFormIfRequired(std::function<void(std::optional<FormError>)> onDone) = 0;
};

} // namespace wf
