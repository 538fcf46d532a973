/*
 * Keeps camera shake temporary: LateUpdate saves the camera's local pose and writes an offset one,
 * and a coroutine puts the saved pose back at the end of the frame. _shaken links the two halves,
 * naming the transform that carries an offset and staying empty otherwise. OnDisable restores by
 * itself, because the routine it stops can no longer do so.
 */
#include "engine/rig/VirtualCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/rig/CameraNoise.h"

namespace wf {

CameraNoise* VirtualCamera::GetNoise() const { return GetGameObject().GetComponent<CameraNoise>(); }

Camera* VirtualCamera::GetLiveCamera() const {
    if (Camera* cam = liveCamera.Get()) return cam;
    return Camera::GetMain();
}

void VirtualCamera::OnEnable() { StartRoutine(RestoreAfterEachFrame(), "RestoreAfterEachFrame"); }

void VirtualCamera::OnDisable() {
    StopRoutine("RestoreAfterEachFrame");
    Restore();
}

void VirtualCamera::LateUpdate() {
    CameraNoise* noise = GetNoise();
    if (!noise) return;
    // Advanced before the camera is looked up, so the noise keeps running while there is none.
    noise->Advance(Time::DeltaTime());
    Camera* cam = GetLiveCamera();
    if (!cam) return;
    const Vec3 move = noise->GetPositionOffset();
    const Vec3 turn = noise->GetRotationOffset();
    if (move == Vec3(0) && turn == Vec3(0)) return;
    Restore(); // never stack two frames' offsets
    Transform& t = cam->GetTransform();
    _shaken = Ref<Transform>(&t);
    _basePosition = t.GetLocalPosition();
    _baseRotation = t.GetLocalRotation();
    const Quat rotation = t.GetRotation();
    // Both offsets are in the camera's own axes: `rotation * move` turns the shift into world
    // space, and the turn multiplied on the right acts about the camera's axes.
    t.SetPositionAndRotation(t.GetPosition() + rotation * move, rotation * math::Euler(turn));
}

void VirtualCamera::Restore() {
    if (Transform* t = _shaken.Get()) t->SetLocalPositionAndRotation(_basePosition, _baseRotation);
    _shaken = {};
}

Routine VirtualCamera::RestoreAfterEachFrame() {
    for (;;) {
        co_await EndOfFrame{};
        Restore();
    }
}

} // namespace wf

WF_COMPONENT(wf::VirtualCamera) { t.Field("liveCamera", &wf::VirtualCamera::liveCamera); }
