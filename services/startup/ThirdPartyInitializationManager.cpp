#include "services/startup/ThirdPartyInitializationManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "services/sdk/ServiceSettings.h"

namespace wf {

void ThirdPartyInitializationManager::Awake() {
    DontDestroyOnLoad(GetGameObject());
    // The services settings say how long a silent service may hold the start;
    // a level designer's own value (other than the default) wins.
    if (startupTimeoutSeconds == DefaultStartupTimeout)
        startupTimeoutSeconds = ServiceSettings::Current().startupTimeoutSeconds;
}

Task<void> ThirdPartyInitializationManager::Initialize() {
    std::vector<Task<void>> operations;
    std::vector<Ref<BaseThirdPartyManager>> started;
    for (size_t i = 0; i < _thirdPartyTasks.size(); ++i) {
        BaseThirdPartyManager* manager = _thirdPartyTasks[i].Get();
        if (!manager) {
            Log::Warning(GetGameObject().GetName(), ": ThirdPartyInitializationManager: _thirdPartyTasks[", i,
                         "] is missing; starting the others");
            continue;
        }
        // Runs up to the manager's first wait before the next one starts.
        operations.push_back(manager->Initialize());
        started.emplace_back(manager);
    }
    if (startupTimeoutSeconds > 0 && !started.empty()) StartRoutine(Watchdog(started), "Watchdog");
    co_await WhenAll(std::move(operations));
}

Routine ThirdPartyInitializationManager::Watchdog(std::vector<Ref<BaseThirdPartyManager>> started) {
    // Real time, less the time a form waits for the player: a player reading
    // the consent form is not a service that hangs, and a game opened behind
    // an unanswered form would start reporting before the answer.
    double waited = 0;
    while (waited < startupTimeoutSeconds - TimeEpsilon) {
        co_await NextFrame{};
        const bool playerWaited = std::any_of(started.begin(), started.end(), [](const Ref<BaseThirdPartyManager>& ref) {
            const BaseThirdPartyManager* manager = ref.Get();
            return manager && !manager->IsComplete() && manager->IsWaitingForPlayer();
        });
        if (!playerWaited) waited += Time::UnscaledDeltaTime();
    }
    for (auto& ref : started) {
        BaseThirdPartyManager* manager = ref.Get();
        if (!manager || manager->IsComplete()) continue;
        Log::Warning("Start-up: ", manager->GetGameObject().GetName(), " did not report its service up within ",
                     startupTimeoutSeconds, " s; counting it as started");
        manager->CountAsStarted();
    }
}

} // namespace wf

WF_COMPONENT(wf::BaseThirdPartyManager) { t.Abstract(); }
WF_COMPONENT(wf::ThirdPartyInitializationManager) {
    t.Field("_thirdPartyTasks", &wf::ThirdPartyInitializationManager::_thirdPartyTasks);
    t.Field("startupTimeoutSeconds", &wf::ThirdPartyInitializationManager::startupTimeoutSeconds);
}
