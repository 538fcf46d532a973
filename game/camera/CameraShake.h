#pragma once
// The jolt of a puppet's death: turns the rig's noise up for `time` seconds of
// game time (so slow motion draws it out) and asks for a vibration unless the
// player has switched vibration off. Designers can block and unblock it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wf {

class CameraNoise;
class PuppetHandler;
class VirtualCamera;

class CameraShake : public Component {
public:
    // Written when created, over whatever the scene stored.
    float intensity = 2; // amplitude gain during a shake
    float time = 0.2f;   // seconds of a shake, and its frequency gain
    // Designer-set.
    Ref<VirtualCamera> cmCamera;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void ApplyCameraShake(PuppetHandler* handler);
    void ApplyShake();
    void StopShake();
    void StartShake();

    bool IsBlocked() const { return _stopShaking; }
    float GetShakeTimer() const { return _shakeTimer; }

private:
    CameraNoise* FindNoise();

    Ref<CameraNoise> _perlin;
    float _shakeTimer = 0;
    bool _stopShaking = false;
    bool _warnedNoNoise = false;
};

} // namespace wf
