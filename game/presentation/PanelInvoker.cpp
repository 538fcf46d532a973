/*
 * Sends the designer-chosen panel type on the event bus, and registers the enum and OpenPanel with
 * reflection so that scene data can name the panel and bind the click.
 */
#include "game/presentation/PanelInvoker.h"

#include "engine/reflect/Reflect.h"
#include "game/core/GameEvents.h"

namespace wf {

void PanelInvoker::OpenPanel() { GameEvents::OnOpenPanel.Send(panelType); }

} // namespace wf

WF_ENUM(wf::Enums::PanelType) {
    t.Value("Settings", wf::Enums::PanelType::Settings);
    t.Value("LevelComplete", wf::Enums::PanelType::LevelComplete);
    t.Value("LevelFail", wf::Enums::PanelType::LevelFail);
}

WF_COMPONENT(wf::PanelInvoker) {
    t.Field("panelType", &wf::PanelInvoker::panelType);
    t.Method("OpenPanel", &wf::PanelInvoker::OpenPanel);
}
