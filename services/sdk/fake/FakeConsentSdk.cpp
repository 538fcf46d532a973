/*
 * Update and form requests wait in two separate queues, and a test answers each from the front,
 * oldest first. The status and the can-request answer are plain fields that firing does not
 * change, so a test sets them itself before it fires.
 */
#include "services/sdk/fake/FakeConsentSdk.h"

namespace wf {
namespace {

// The caller must hold the lock. An empty list gives an empty function, which the Fire methods
// test for, so firing with nothing waiting does nothing.
std::function<void(std::optional<FormError>)> TakeFirst(std::vector<std::function<void(std::optional<FormError>)>>& list) {
    if (list.empty()) return {};
    auto first = std::move(list.front());
    list.erase(list.begin());
    return first;
}

} // namespace

void FakeConsentSdk::Update(const ConsentRequestParameters& request,
                            std::function<void(std::optional<FormError>)> onUpdated) {
    Record("Update");
    std::lock_guard lock(_mutex);
    // Overwritten by each Update, while the callbacks queue up: after two updates, two are pending
    // but only the second request is kept.
    lastRequest = request;
    _updates.push_back(std::move(onUpdated));
}

ConsentStatus FakeConsentSdk::GetConsentStatus() {
    Record("GetConsentStatus");
    return status;
}

bool FakeConsentSdk::CanRequestAds() {
    Record("CanRequestAds");
    return canRequestAds;
}

void FakeConsentSdk::LoadAndShowConsentFormIfRequired(std::function<void(std::optional<FormError>)> onDone) {
    Record("LoadAndShowConsentFormIfRequired");
    std::lock_guard lock(_mutex);
    _forms.push_back(std::move(onDone));
}

size_t FakeConsentSdk::PendingUpdates() const {
    std::lock_guard lock(_mutex);
    return _updates.size();
}

size_t FakeConsentSdk::PendingForms() const {
    std::lock_guard lock(_mutex);
    return _forms.size();
}

void FakeConsentSdk::FireConsentInfoUpdated(std::optional<FormError> error) {
    std::function<void(std::optional<FormError>)> callback;
    {
        std::lock_guard lock(_mutex);
        callback = TakeFirst(_updates);
    }
    // Called after the lock is released, because the callback may ask for another update or the
    // form, and those take the same non-recursive mutex.
    if (callback) callback(error);
}

void FakeConsentSdk::FireFormDone(std::optional<FormError> error) {
    std::function<void(std::optional<FormError>)> callback;
    {
        std::lock_guard lock(_mutex);
        callback = TakeFirst(_forms);
    }
    if (callback) callback(error);
}

} // namespace wf
