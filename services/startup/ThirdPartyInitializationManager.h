#pragma once
// Starts every outside-service manager, in list order within one frame, and
// completes when the last has reported its service up. A manager that never
// reports (consent ended without starting the ad networks, a dependency
// missing, the network lost mid-way) is counted as started after
// startupTimeoutSeconds of real time, with a warning naming it, so the game
// always opens. Time during which a manager waits on the player (the consent
// form) does not count towards it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "game/core/IStartup.h"
#include "services/startup/BaseThirdPartyManager.h"

namespace wf {

class ThirdPartyInitializationManager : public Component, public IStartup {
public:
    // Designer-set: the managers to start, in start order.
    std::vector<Ref<BaseThirdPartyManager>> _thirdPartyTasks;
    // Designer-set: seconds of real time before a silent manager counts as
    // started; 0 waits for ever.
    static constexpr float DefaultStartupTimeout = 10.0f;
    float startupTimeoutSeconds = DefaultStartupTimeout;

    void Awake() override;
    Task<void> Initialize() override;

private:
    Routine Watchdog(std::vector<Ref<BaseThirdPartyManager>> started);
};

} // namespace wf
