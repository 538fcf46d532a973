#pragma once
// Turns its object to a local rotation in a quarter second, the shortest way,
// every time it is performed.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/core/IAction.h"

namespace wf {

class RotationalAction : public Component, public IAction {
public:
    static constexpr float TurnSeconds = 0.25f;

    // ---- designer-set ----
    Vec3 targetRotation{0.0f}; // local Euler degrees

    void PerformAction() override;
};

} // namespace wf
