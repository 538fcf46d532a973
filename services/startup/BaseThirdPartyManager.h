#pragma once
// Base of the outside-service managers started by the loading scene. Each
// holds a one-shot completion signal: set when its service reports itself up,
// or at creation when there is no network (then every service counts as
// started). Initialize() starts the service and completes with the signal.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace wf {

class BaseThirdPartyManager : public Component {
public:
    void Awake() final { OnCreated(); }

    // Runs when the component is created, before any Initialize(). Overrides
    // call the base first.
    virtual void OnCreated();
    // Starts the service; overrides end by awaiting AwaitCompletion().
    virtual Task<void> Initialize();

    // The service's report that it is up. A second report changes nothing.
    void OnInitializationComplete(const std::string& name);
    static bool HasInternetConnection();

    bool IsComplete() const { return _completionSource && _completionSource->IsCompleted(); }
    // True while the service waits on the player (a form on screen): that
    // time is the player's, not the service's, so no start-up time-out runs.
    virtual bool IsWaitingForPlayer() const { return false; }
    // The start-up's last resort for a service that never reported.
    void CountAsStarted() {
        if (_completionSource) _completionSource->TrySetResult(true);
    }

protected:
    Task<bool> AwaitCompletion() const { return _completionSource->GetTask(); }

private:
    std::unique_ptr<CompletionSource<bool>> _completionSource;
};

} // namespace wf
