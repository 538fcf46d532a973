/*
 * Relays an aiming camera to the controller in _curController, which is read afresh on each call,
 * so a changed reference counts from the next call on.
 */
#include "game/input/InputManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "game/input/BaseController.h"

namespace wf {

void InputManager::SetAimingCameraForController(Camera* camera) {
    BaseController* controller = _curController.Get();
    // The camera is not remembered here: a controller assigned later has to be handed it again.
    if (!controller) {
        Log::Warning(GetGameObject().GetName(), ": InputManager: _curController is not set; the aiming camera goes nowhere");
        return;
    }
    controller->SetAimingCamera(camera);
}

} // namespace wf

WF_COMPONENT(wf::InputManager) {
    t.Field("_curController", &wf::InputManager::_curController);
    t.Method("SetAimingCameraForController", &wf::InputManager::SetAimingCameraForController);
}
