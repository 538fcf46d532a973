/*
 * Shows the panel's canvas group on request and closes by destroying the object this component
 * sits on.
 */
#include "game/presentation/SettingsPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/ExtensionMethods.h"

namespace wf {

void SettingsPanel::ShowPanel() {
    if (CanvasGroup* group = panel.Get()) ExtensionMethods::ShowCanvas(*group);
    else Log::Warning(GetGameObject().GetName(), ": SettingsPanel: panel is not set; nothing to show");
}

// This destroys the component's own game object, not just the group in `panel`, so an instance
// cannot be shown again after closing.
void SettingsPanel::HidePanel() { Destroy(GetGameObject()); }

} // namespace wf

WF_COMPONENT(wf::SettingsPanel) {
    t.Field("panel", &wf::SettingsPanel::panel);
    t.Method("ShowPanel", &wf::SettingsPanel::ShowPanel);
    t.Method("HidePanel", &wf::SettingsPanel::HidePanel);
}
