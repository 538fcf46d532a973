/*
 * Places a wall on one edge of the camera's view and keeps it there. A level's configuration event
 * copies the offset and schedules GetTheMainCamera, which finds the camera, calls AlignWall and
 * later switches the collider on. After that, Update calls AlignWall again when the view changes
 * shape, or every frame for continuous walls. AlignWall is the one place that moves the wall, and
 * it records the aspect ratio that Update compares against.
 */
#include "game/camera/CameraAlign.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameEvents.h"
#include "game/levels/LevelConfiguration.h"

namespace wf {

// Until its first fit the wall stands wherever the scene put it (the
// gameplay scene's origin, where the level's puppets stand): it must not
// shove anything before it is on the edge of the view.
void CameraAlign::Awake() {
    if (Collider* col = myCol.Get()) col->SetEnabled(false);
}

void CameraAlign::OnEnable() { GameEvents::OnUpdateLevelConfigs.Listen({this, &CameraAlign::UpdateTheLevelColliders}); }
// Remove is given the same object and method pair as Listen, so a disabled wall no longer hears
// level changes.
void CameraAlign::OnDisable() { GameEvents::OnUpdateLevelConfigs.Remove({this, &CameraAlign::UpdateTheLevelColliders}); }

void CameraAlign::UpdateTheLevelColliders(LevelConfiguration* levelConfigData) {
    if (!levelConfigData) {
        Log::Warning(GetGameObject().GetName(), ": CameraAlign: the level sent no configuration; the wall keeps its offset");
    } else {
        switch (typeOfCollider) {
        case ColliderType::Left: offset = levelConfigData->leftColliderOffset; break;
        case ColliderType::Right: offset = levelConfigData->rightColliderOffset; break;
        case ColliderType::Up: offset = levelConfigData->topColliderOffset; break;
        case ColliderType::Forward: break; // a Forward wall keeps its designer's offset
        }
        useContinuousCollision = levelConfigData->useContinuousWallColliders;
    }
    Invoke("GetTheMainCamera", FitDelay);
}

void CameraAlign::GetTheMainCamera() {
    mainCam = Ref<Camera>(Camera::GetMain());
    Collider* col = myCol.Get();
    // Switched off before the camera is checked, so a wall left on by an earlier level is also off
    // while it moves, and stays off if there is no camera.
    if (col) col->SetEnabled(false);
    if (!mainCam) {
        Log::Warning(GetGameObject().GetName(), ": CameraAlign: the scene has no main camera; the wall stays off");
        return;
    }
    AlignWall();
    // The callback holds a Ref, not the raw pointer, because the collider may be destroyed before
    // the delay runs out.
    if (col)
        Tweens::DelayedCall(ColliderDelay, [c = Ref<Collider>(col)] {
            if (Collider* live = c.Get()) live->SetEnabled(true);
        }, /*unscaled*/ true);
}

void CameraAlign::Update() {
    const Camera* cam = mainCam.Get();
    if (!cam) return;
    // Exact comparison is enough here: _fittedAspect is a copy of the value GetAspect gave at the
    // last fit.
    if (useContinuousCollision || cam->GetAspect() != _fittedAspect) AlignWall();
}

Vec3 CameraAlign::EdgePoint(const Camera& cam, ColliderType type, float distance) {
    const Transform& t = cam.GetTransform();
    // The factor turns degrees into radians, and the field of view is the vertical one. At 60
    // degrees and distance 10, h is 20 * tan(30°), about 11.55; with an aspect of 0.5, w is about
    // 5.77, so the left edge lies about 2.89 from the centre.
    const float h = 2 * distance * std::tan(cam.fieldOfView * 0.017453292f * 0.5f);
    const float w = h * cam.GetAspect();
    const Vec3 centre = t.GetPosition() + t.GetForward() * distance;
    switch (type) {
    case ColliderType::Left: return centre - t.GetRight() * w * 0.5f;
    case ColliderType::Right: return centre + t.GetRight() * w * 0.5f;
    case ColliderType::Up: return centre + t.GetUp() * h * 0.5f;
    case ColliderType::Forward: break;
    }
    return centre;
}

void CameraAlign::AlignWall() {
    const Camera* cam = mainCam.Get();
    if (!cam) return;
    _fittedAspect = cam->GetAspect();
    const Vec3 edge = EdgePoint(*cam, typeOfCollider, distance);
    // The reference point marks the bare edge; only the wall gets the offset.
    if (Transform* ref = refPoint.Get()) ref->SetPosition(edge);
    Transform& wall = GetTransform();
    wall.SetPosition(edge + offset);
    // Measured to the edge, not to the shifted wall, so the offset moves the wall without turning
    // it.
    const Vec3 sight = edge - cam->GetTransform().GetPosition();
    // Compares the squared length, so an edge within a millionth of a metre of the camera, as at
    // distance 0, gives no direction and the wall keeps its old one.
    if (glm::dot(sight, sight) > 1e-12f) wall.SetForward(sight);
}

} // namespace wf

WF_ENUM(wf::CameraAlign::ColliderType) {
    t.Value("Left", wf::CameraAlign::ColliderType::Left);
    t.Value("Right", wf::CameraAlign::ColliderType::Right);
    t.Value("Up", wf::CameraAlign::ColliderType::Up);
    t.Value("Forward", wf::CameraAlign::ColliderType::Forward);
}

WF_COMPONENT(wf::CameraAlign) {
    t.Field("refPoint", &wf::CameraAlign::refPoint);
    t.Field("myCol", &wf::CameraAlign::myCol);
    t.Field("typeOfCollider", &wf::CameraAlign::typeOfCollider);
    t.Field("mainCam", &wf::CameraAlign::mainCam);
    t.Field("useContinuousCollision", &wf::CameraAlign::useContinuousCollision);
    t.Field("offset", &wf::CameraAlign::offset);
    t.Field("distance", &wf::CameraAlign::distance);
    // Must match the string passed to Invoke in UpdateTheLevelColliders, which starts the fit by
    // this name.
    t.Method("GetTheMainCamera", &wf::CameraAlign::GetTheMainCamera);
    t.Method("AlignWall", &wf::CameraAlign::AlignWall);
}
