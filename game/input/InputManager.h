#pragma once
// Names the player controller now in use for the rest of the game: the level
// lifecycle asks it for the aiming pivot and hands it each level's camera.
// One per gameplay scene.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wf {

class BaseController;
class Camera;

class InputManager : public Component {
public:
    // ---- designer-set ----
    Ref<BaseController> _curController; // the active controller

    BaseController* GetActiveController() const { return _curController.Get(); }
    // Passes the camera on to the active controller; logged and dropped without one.
    void SetAimingCameraForController(Camera* camera);
};

} // namespace wf
