#pragma once
// One screen-edge wall: keeps its collider on an edge of what the main camera
// shows, at `distance` metres in front of it, turned to face along the line of
// sight through that edge. Fitted 0.15 s after each level's configuration
// arrives (the level's camera is set up by then), with the collider off until
// 0.15 s of real time after the fit, so nothing is caught in a wall that jumps.
//
// Beyond the level start, a wall refits whenever the camera's aspect ratio
// changes (a desktop window resized, a tablet turned), and every frame when
// the level asks for continuous walls.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace wf {

class Camera;
class Collider;
class LevelConfiguration;
class Transform;

class CameraAlign : public Component {
public:
    enum class ColliderType { Left = 0, Right = 1, Up = 2, Forward = 3 };
    static constexpr float FitDelay = 0.15f;      // seconds of game time after the configuration
    static constexpr float ColliderDelay = 0.15f; // seconds of real time after the fit

    // Designer-set.
    Ref<Transform> refPoint;
    Ref<Collider> myCol;
    ColliderType typeOfCollider = ColliderType::Left;
    // Run-time, found when the level starts.
    Ref<Camera> mainCam;
    // Taken from the level configuration.
    bool useContinuousCollision = false;
    Vec3 offset{0}; // metres, world axes; designer-set for a Forward wall
    float distance = 10; // metres in front of the camera

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void UpdateTheLevelColliders(LevelConfiguration* levelConfigData);
    void GetTheMainCamera();
    void AlignWall();

    // The edge point of `type` on the view rectangle `distance` metres in front
    // of the camera: the middle of that edge, or its centre for Forward.
    static Vec3 EdgePoint(const Camera& cam, ColliderType type, float distance);

private:
    float _fittedAspect = 0; // the camera's aspect at the last fit; 0 before any
};

} // namespace wf
