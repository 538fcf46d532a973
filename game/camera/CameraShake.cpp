/*
 * Raises a virtual camera's noise gains for a short spell, plays the haptics, and lets Update
 * bring the amplitude back to 0. While the component is enabled, a BrokeARagDoll event leads to
 * ApplyShake, which starts _shakeTimer for Update to run down. _stopShaking makes both return at
 * once until StartShake clears it.
 */
#include "game/camera/CameraShake.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/haptics/Haptics.h"
#include "engine/reflect/Reflect.h"
#include "engine/rig/CameraNoise.h"
#include "engine/rig/VirtualCamera.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsData.h"

namespace wf {

void CameraShake::Awake() {
    intensity = 2;
    time = 0.2f;
    FindNoise();
}

void CameraShake::OnEnable() { GameEvents::BrokeARagDoll.Listen({this, &CameraShake::ApplyCameraShake}); }
void CameraShake::OnDisable() { GameEvents::BrokeARagDoll.Remove({this, &CameraShake::ApplyCameraShake}); }

// Looks the noise up until one is found and then keeps it, so a camera set after Awake is still
// picked up by the next shake.
CameraNoise* CameraShake::FindNoise() {
    if (!_perlin)
        if (VirtualCamera* rig = cmCamera.Get()) _perlin = Ref<CameraNoise>(rig->GetNoise());
    return _perlin.Get();
}

void CameraShake::ApplyCameraShake(PuppetHandler*) { ApplyShake(); }

void CameraShake::ApplyShake() {
    if (_stopShaking) return;
    if (CameraNoise* noise = FindNoise()) {
        noise->SetAmplitudeGain(intensity);
        noise->SetFrequencyGain(time);
    } else if (!_warnedNoNoise) {
        Log::Warning(GetGameObject().GetName(), ": CameraShake: cmCamera ", cmCamera ? "has no CameraNoise" : "is not set",
                     "; deaths vibrate but do not shake the view");
        _warnedNoNoise = true;
    }
    // A death during a shake restarts the countdown and does not add to it: with 0.05 s left it
    // goes back to 0.2.
    _shakeTimer = time;
    if (PrefsData::IsVibrationOn.Get() != 1) Haptics::Play();
}

void CameraShake::Update() {
    if (_stopShaking) return;
    if (_shakeTimer > 0) _shakeTimer -= Time::DeltaTime();
    // Uses _perlin without a lookup: a noise not yet found was never raised.
    if (_shakeTimer <= 0)
        if (CameraNoise* noise = _perlin.Get()) noise->SetAmplitudeGain(0);
}

// Clears the gains itself, because Update does nothing once _stopShaking is set.
void CameraShake::StopShake() {
    if (CameraNoise* noise = FindNoise()) {
        noise->SetAmplitudeGain(0);
        noise->SetFrequencyGain(0);
    }
    _shakeTimer = 0;
    _stopShaking = true;
}

void CameraShake::StartShake() { _stopShaking = false; }

} // namespace wf

WF_COMPONENT(wf::CameraShake) {
    t.Field("intensity", &wf::CameraShake::intensity);
    t.Field("time", &wf::CameraShake::time);
    t.Field("cmCamera", &wf::CameraShake::cmCamera);
    t.Method("ApplyShake", &wf::CameraShake::ApplyShake);
    t.Method("StopShake", &wf::CameraShake::StopShake);
    t.Method("StartShake", &wf::CameraShake::StartShake);
}
