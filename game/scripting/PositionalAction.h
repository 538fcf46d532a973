#pragma once
// Slides its object to a local position in a quarter second when performed;
// once, unless infinite.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/core/IAction.h"

namespace wf {

class PositionalAction : public Component, public IAction {
public:
    static constexpr float MoveSeconds = 0.25f;

    // ---- designer-set ----
    bool infinite = false;
    Vec3 targetPos{0.0f}; // local to the parent, metres

    void PerformAction() override;

private:
    bool _performedAction = false;
};

} // namespace wf
