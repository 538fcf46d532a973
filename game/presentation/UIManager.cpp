/*
 * While enabled, answers settings requests from the event bus by instantiating the panel under
 * PanelsPath, and keeps a reference to it so that later requests can tell whether it is still up.
 */
#include "game/presentation/UIManager.h"

#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/core/GameEvents.h"

namespace wf {

void UIManager::OnEnable() { GameEvents::OnOpenPanel.Listen({this, &UIManager::OpenTheRequiredPanel}); }
void UIManager::OnDisable() { GameEvents::OnOpenPanel.Remove({this, &UIManager::OpenTheRequiredPanel}); }

// A panel whose destruction is already pending counts as closed, so a request made before it is
// gone can open a new one.
GameObject* UIManager::GetOpenPanel() const {
    GameObject* panel = _openPanel.Get();
    return panel && !panel->IsDestroyPending() ? panel : nullptr;
}

void UIManager::OpenTheRequiredPanel(Enums::PanelType type) {
    Resources::UnloadUnusedAssets();
    if (type != Enums::PanelType::Settings) return;
    if (GetOpenPanel()) return;
    const std::string path = std::string(PanelsPath) + "SettingsPanel";
    auto made = Instantiate(path);
    if (!made) {
        Log::Error(GetGameObject().GetName(), ": UIManager: cannot open ", path, ": ", made.ErrorText());
        return;
    }
    // Reached only on success, so a failed load leaves the way open for the next request to try
    // again.
    _openPanel = Ref<GameObject>(made.Value());
}

} // namespace wf

WF_COMPONENT(wf::UIManager) {}
