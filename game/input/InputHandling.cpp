/*
 * Keeps a single flag that pointer-down sets and pointer-up or disabling clears, whatever the
 * event data says.
 */
#include "game/input/InputHandling.h"

#include "engine/reflect/Reflect.h"

namespace wf {

void InputHandling::OnPointerDown(const PointerEventData&) { _isHeldDown = true; }

void InputHandling::OnPointerUp(const PointerEventData&) { _isHeldDown = false; }

void InputHandling::OnDisable() { _isHeldDown = false; }

} // namespace wf

WF_COMPONENT(wf::InputHandling) {}
