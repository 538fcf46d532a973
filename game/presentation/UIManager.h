#pragma once
// Opens the panels the game asks for over the event bus. Only the settings
// panel exists; every request first lets go of assets nothing uses any more
// (a closed panel's sprites among them).
//
// One settings panel at a time: a request while one is open (a double tap on
// the settings button) keeps the open one instead of stacking a second that
// the first close would leave behind.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/Enums.h"

namespace wf {

class GameObject;

class UIManager : public Component {
public:
    static constexpr const char* PanelsPath = "Panels/";

    void OnEnable() override;
    void OnDisable() override;

    void OpenTheRequiredPanel(Enums::PanelType type);
    // The settings panel on screen, or nullptr.
    GameObject* GetOpenPanel() const;

private:
    Ref<GameObject> _openPanel;
};

} // namespace wf
