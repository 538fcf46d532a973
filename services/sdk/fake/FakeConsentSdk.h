#pragma once
// Scriptable User Messaging Platform for tests: the consent status and the
// can-request-ads answer are set by the test; the update and the form wait
// until the test answers them.
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "services/sdk/IConsentSdk.h"
#include "services/sdk/fake/FakeCallLog.h"

namespace wf {

class FakeConsentSdk : public IConsentSdk, public FakeCallLog {
public:
    ConsentStatus status = ConsentStatus::Unknown;
    bool canRequestAds = true;
    std::optional<ConsentRequestParameters> lastRequest;

    void Update(const ConsentRequestParameters& request, std::function<void(std::optional<FormError>)> onUpdated) override;
    ConsentStatus GetConsentStatus() override;
    bool CanRequestAds() override;
    void LoadAndShowConsentFormIfRequired(std::function<void(std::optional<FormError>)> onDone) override;

    size_t PendingUpdates() const;
    size_t PendingForms() const;
    // Answers the oldest update (form) with the error, or none.
    void FireConsentInfoUpdated(std::optional<FormError> error = std::nullopt);
    void FireFormDone(std::optional<FormError> error = std::nullopt);

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void(std::optional<FormError>)>> _updates;
    std::vector<std::function<void(std::optional<FormError>)>> _forms;
};

} // namespace wf
