#pragma once
// The root of the settings panel asset. Showing it is instant; closing it
// destroys the whole instance, so each opening starts from the stored settings.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wf {

class CanvasGroup;

class SettingsPanel : public Component {
public:
    // Designer-set: the panel's visible body.
    Ref<CanvasGroup> panel;

    void ShowPanel();
    void HidePanel();
};

} // namespace wf
