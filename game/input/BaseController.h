#pragma once
// Base of the player's controllers: turns the one finger into hold, release
// and aim calls once a frame, in that order, and aims a pivot at whatever lies
// under the finger. A hold starts only for a touch that began on the input
// surface, in the very frame it began (the interface routes the pointer before
// any Update); a release is asked for only while a hold is in progress.
// Subclasses own IsMouseDown: HoldInput sets it, ReleaseInput and resets clear it.
//
// Rays go from the aiming camera through the finger and count only what lies
// less than MaxRayDistance from the camera itself (not from the near plane the
// ray starts on).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/RaycastHit.h"
#include "engine/reflect/LayerMask.h"

namespace wf {

class AudioManager;
class Camera;
class Collider;
class InputHandling;
class Transform;

class BaseController : public Component {
public:
    // Metres from the aiming camera: nothing this far or farther is aimed at or hit.
    static constexpr float MaxRayDistance = 700.0f;

    // ---- designer-set ----
    Ref<Camera> mainCam;          // replaced by the main camera when first active, and by the level camera at each spawn
    Ref<Transform> lookingPivot;  // turned towards the aim
    Ref<InputHandling> inputHandling;
    LayerMask aimingLayer{0xFFFFFFFBu};  // what the aiming ray can hit (default: all but "Ignore Raycast")
    LayerMask hittingLayer{0xFFFFFFFBu}; // what a subclass's hitting ray can hit
    Ref<Collider> damageCol;      // optional; switched off when first active
    Vec3 positionVector{0, 0, 0}; // metres: lookingPivot's local position under the level camera
    Vec3 rotationVector{0, 0, 0}; // degrees: lookingPivot's local Euler angles there; the controller's rest rotation

    // ---- run-time ----
    // The last casts. A miss leaves collider and rigidbody null, with point at
    // the far end of the ray (MaxRayDistance from the camera), distance MaxRayDistance.
    RaycastHit AimingData;
    RaycastHit HittingData;
    bool IsMouseDown = false; // a hold is in progress
    Ref<wf::AudioManager> AudioManager;

    void Start() override;
    void Update() override;
    // Every tween of the game is stopped without completing: the gameplay
    // scene is going away and nothing they would finish is wanted.
    void OnDestroy() override;

    virtual void OnFirstActive();
    virtual void HoldInput() {}
    virtual void ReleaseInput() {}
    virtual void HandleTheAimTarget() {}
    virtual void RaycastForAiming();

    void SetAimingCamera(Camera* camera);
    Transform* GetTheControllingPivot() const { return lookingPivot.Get(); }
    Vec3 GetPositionVector() const { return positionVector; }
    Vec3 GetRotationVector() const { return rotationVector; }

protected:
    // Casts from mainCam through the finger against `layers`; fills `out` with
    // the hit, or with the miss described at AimingData. False on a miss or
    // without a camera.
    bool CastThroughPointer(uint32_t layers, RaycastHit& out) const;
    // Turns the pivot's forward towards a world point, world up as up; a point
    // on the pivot itself leaves it as it is.
    void TurnPivotTowards(const Vec3& worldPoint);
    // The sound manager, taken again from Instance if the one seen when first
    // active has gone or came later. May be null (tests, a scene without sound).
    wf::AudioManager* GetAudio();

private:
    bool _warnedNoSurface = false;
};

} // namespace wf
