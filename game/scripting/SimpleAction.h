#pragma once
// The plainest action: performing it invokes its event. Designers hang it
// where a killing action or a prop's action is looked up and chain from it.
#include "engine/core/Component.h"
#include "engine/reflect/DesignerEvent.h"
#include "game/core/IAction.h"

namespace wf {

class SimpleAction : public Component, public IAction {
public:
    // ---- designer-set ----
    DesignerEvent actionToPerform;

    void PerformAction() override;
};

} // namespace wf
