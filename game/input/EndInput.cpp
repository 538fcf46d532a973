/*
 * Turns a designer event's call into the OnEndTheInput game event, without referring to any
 * controller.
 */
#include "game/input/EndInput.h"

#include "engine/reflect/Reflect.h"
#include "game/core/GameEvents.h"

namespace wf {

void EndInput::EndTheInput() { GameEvents::OnEndTheInput.Send(); }

} // namespace wf

WF_COMPONENT(wf::EndInput) { t.Method("EndTheInput", &wf::EndInput::EndTheInput); }
