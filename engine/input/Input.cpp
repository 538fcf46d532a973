/*
 * Forwards every static query to the InputSystem of whichever engine is current at the moment of
 * the call. No engine or state is kept here, so once the current engine changes, the next query
 * already reads the new one.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"

namespace wf {

InputSystem& Input::GetSystem() { return Engine::Current().GetSystem<InputSystem>(); }
bool Input::GetMouseButtonDown(int button) { return GetSystem().GetMouseButtonDown(button); }
bool Input::GetMouseButton(int button) { return GetSystem().GetMouseButton(button); }
bool Input::GetMouseButtonUp(int button) { return GetSystem().GetMouseButtonUp(button); }
Vec2 Input::GetMousePosition() { return GetSystem().GetMousePosition(); }
float Input::GetAxis(std::string_view name) { return GetSystem().GetAxis(name); }
int Input::GetTouchCount() { return GetSystem().GetTouchCount(); }
Touch Input::GetTouch(int index) { return GetSystem().GetTouch(index); }
bool Input::IsPaused() { return GetSystem().IsPaused(); }

} // namespace wf
