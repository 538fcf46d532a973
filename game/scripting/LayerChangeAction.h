#pragma once
// Moves its object, then each listed object, to one layer when performed
// (their own children stay where they are).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/LayerIndex.h"
#include "game/core/IAction.h"

namespace wf {

class LayerChangeAction : public Component, public IAction {
public:
    // ---- designer-set ----
    std::vector<Ref<GameObject>> childObjects;
    LayerIndex layerToChangeTo; // by name in level data

    void PerformAction() override;
};

} // namespace wf
