/*
 * Settles a manager's completion signal, either at creation when offline or when its service
 * reports. OnCreated must run first, since awaiting dereferences the signal.
 */
#include "services/startup/BaseThirdPartyManager.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace wf {

void BaseThirdPartyManager::OnCreated() {
    _completionSource = std::make_unique<CompletionSource<bool>>();
    if (!HasInternetConnection()) {
        Log::Warning("No internet connection - completing task early");
        _completionSource->TrySetResult(true);
    }
}

Task<void> BaseThirdPartyManager::Initialize() { co_await AwaitCompletion(); }

void BaseThirdPartyManager::OnInitializationComplete(const std::string& name) {
    Log::Info("Task Initialization Complete: ", name);
    // A report that arrives offline is dropped; after losing the network mid-start, CountAsStarted
    // can still complete the signal.
    if (HasInternetConnection() && _completionSource) _completionSource->TrySetResult(true);
}

bool BaseThirdPartyManager::HasInternetConnection() {
    return Application::GetInternetReachability() != NetworkReachability::NotReachable;
}

} // namespace wf
