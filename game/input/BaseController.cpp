/*
 * Each frame reads the pointer, calls the hold and release hooks that subclasses fill in, and then
 * lets them handle the aim. Aiming casts a ray from mainCam through the pointer into AimingData
 * and turns lookingPivot towards the point hit. References are checked at first activation, where
 * gaps are logged rather than treated as fatal, and again wherever they are used.
 */
#include "game/input/BaseController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/input/InputHandling.h"
#include "game/presentation/AudioManager.h"

namespace wf {

void BaseController::Start() { OnFirstActive(); }

void BaseController::OnFirstActive() {
    if (Camera* main = Camera::GetMain()) {
        mainCam = Ref<Camera>(main);
    } else if (!mainCam) {
        // Keep a designer-set camera rather than trade it for nothing.
        Log::Warning(GetGameObject().GetName(),
                     ": BaseController: mainCam is not set and the scene has no main camera; "
                     "no aiming until a camera is given");
    }
    AudioManager = Ref<wf::AudioManager>(wf::AudioManager::Instance);
    if (Collider* col = damageCol.Get()) col->SetEnabled(false);
    if (!lookingPivot)
        Log::Warning(GetGameObject().GetName(), ": BaseController: lookingPivot is not set; the aim turns nothing");
    if (!inputHandling)
        Log::Warning(GetGameObject().GetName(), ": BaseController: inputHandling is not set; no touch can start a hold");
    // A surface missing from the start was just logged, so Update() stays quiet about it. With a
    // surface present the flag stays false, which leaves Update() one warning for when it
    // disappears later.
    _warnedNoSurface = !inputHandling;
}

void BaseController::Update() {
    if (Input::GetMouseButtonDown(0)) {
        InputHandling* surface = inputHandling.Get();
        if (surface && surface->IsHeldDown()) {
            HoldInput();
        } else if (!surface && !_warnedNoSurface) {
            // The surface was set and has since been destroyed.
            Log::Warning(GetGameObject().GetName(), ": BaseController: inputHandling is gone; no touch can start a hold");
            _warnedNoSurface = true;
        }
    }
    // Tested after the press, so a press and release within one frame still pair up: HoldInput()
    // sets IsMouseDown and this line sees it.
    if (Input::GetMouseButtonUp(0) && IsMouseDown) ReleaseInput();
    HandleTheAimTarget();
}

void BaseController::OnDestroy() { Tweens::KillAll(false); }

bool BaseController::CastThroughPointer(uint32_t layers, RaycastHit& out) const {
    const Camera* cam = mainCam.Get();
    if (!cam) return false;
    const Ray ray = cam->ScreenPointToRay(Input::GetMousePosition());
    // The ray starts on the near plane; the limit is measured from the camera.
    const float start = std::max(0.0f, glm::dot(ray.origin - cam->GetTransform().GetPosition(), ray.direction));
    // If the ray starts 0.3 m from the camera along its direction, 699.7 m remain. The clamp keeps
    // the reach from going negative when the start lies beyond the limit.
    const float reach = std::max(0.0f, MaxRayDistance - start);
    std::optional<RaycastHit> hit = Physics::Raycast(ray.origin, ray.direction, reach, layers);
    // The hit's distance counts from the ray's origin, so start is added back before comparing. A
    // hit at exactly 700 m is a miss.
    if (hit && hit->collider && start + hit->distance < MaxRayDistance) {
        out = *hit;
        return true;
    }
    // Resetting first drops the collider and other data of an earlier hit, so a caller that keeps
    // `out` between casts never reads a stale target.
    out = RaycastHit{};
    out.point = ray.GetPoint(reach);
    out.distance = MaxRayDistance;
    return false;
}

void BaseController::RaycastForAiming() {
    // Without a camera, AimingData keeps its last contents.
    if (!mainCam) return;
    // A miss still updates AimingData, but the pivot keeps its direction.
    if (CastThroughPointer(aimingLayer, AimingData)) TurnPivotTowards(AimingData.point);
}

void BaseController::TurnPivotTowards(const Vec3& worldPoint) {
    Transform* pivot = lookingPivot.Get();
    if (!pivot) return;
    const Vec3 forward = worldPoint - pivot->GetPosition();
    // The squared length is compared, so this means closer than a millionth of a metre, where no
    // usable direction is left.
    if (glm::dot(forward, forward) < 1e-12f) return;
    pivot->LookAt(worldPoint, math::Up());
}

void BaseController::SetAimingCamera(Camera* camera) { mainCam = Ref<Camera>(camera); }

wf::AudioManager* BaseController::GetAudio() {
    // Asks for the instance again on each call until there is one, so a sound manager created
    // after this controller is still found.
    if (!AudioManager) AudioManager = Ref<wf::AudioManager>(wf::AudioManager::Instance);
    return AudioManager.Get();
}

} // namespace wf

WF_COMPONENT(wf::BaseController) {
    t.Abstract();
    t.Field("mainCam", &wf::BaseController::mainCam);
    t.Field("lookingPivot", &wf::BaseController::lookingPivot);
    t.Field("inputHandling", &wf::BaseController::inputHandling);
    t.Field("aimingLayer", &wf::BaseController::aimingLayer);
    t.Field("hittingLayer", &wf::BaseController::hittingLayer);
    t.Field("damageCol", &wf::BaseController::damageCol);
    t.Field("positionVector", &wf::BaseController::positionVector);
    t.Field("rotationVector", &wf::BaseController::rotationVector);
    t.Method("SetAimingCamera", &wf::BaseController::SetAimingCamera);
}
