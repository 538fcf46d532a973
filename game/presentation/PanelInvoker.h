#pragma once
// A button's way to ask for a panel: its click (bound in scene data) sends
// OnOpenPanel with the panel it names.
#include "engine/core/Component.h"
#include "game/core/Enums.h"

namespace wf {

class PanelInvoker : public Component {
public:
    // Designer-set.
    Enums::PanelType panelType = Enums::PanelType::Settings;

    void OpenPanel();
};

} // namespace wf
