#pragma once
// A start-up the loading scene awaits before it lets the gameplay scene in
// (the outside services'). The game only declares it; whoever starts those
// services implements it on a component the loading scene references.
#include "engine/core/Task.h"

namespace wf {

class IStartup {
public:
    virtual ~IStartup() = default;
    // Completes when the start-up is over; throws when it failed.
    virtual Task<void> Initialize() = 0;
};

} // namespace wf
