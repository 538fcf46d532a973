#pragma once
// Drives a real camera from the scene's rig: each frame, after all game work,
// it adds the noise stage's offsets (a CameraNoise on the same object) to the
// live camera, and takes them off again once the frame is drawn. So the shake
// is only ever seen, never read back: aiming rays, wall fits and anything
// else that reads the camera during the frame see the pose the level gave it.
//
// The live camera is `liveCamera` when set, otherwise the scene's main camera
// at that frame (levels come and go with their own cameras).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace wf {

class Camera;
class CameraNoise;
class Transform;

class VirtualCamera : public Component {
public:
    // Designer-set.
    Ref<Camera> liveCamera;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // The noise stage of this rig, or nullptr.
    CameraNoise* GetNoise() const;
    // The camera the rig drives this frame, or nullptr.
    Camera* GetLiveCamera() const;

private:
    Routine RestoreAfterEachFrame();
    void Restore();

    // The pose the live camera had before the noise went on, while it is on.
    Ref<Transform> _shaken;
    Vec3 _basePosition{0};
    Quat _baseRotation{1, 0, 0, 0};
};

} // namespace wf
