#pragma once
// A level action the web fires instead of grabbing: performed in every frame
// the web's hitting ray meets its object during a hold, after which that hold
// grabs nothing.
#include "engine/core/Component.h"
#include "engine/reflect/DesignerEvent.h"
#include "game/core/IAction.h"

namespace wf {

class TapAction : public Component, public IAction {
public:
    // ---- designer-set ----
    DesignerEvent actionToPerform;

    // Invokes actionToPerform when it has calls.
    void PerformAction() override;
};

} // namespace wf
