#pragma once
// The teleporter's hand-off for a puppet (ITeleportable): the hips turn
// kinematic while carried, and after the exit stay still and kinematic for
// 0.1 s of real time before physics takes them again.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/core/ITeleportable.h"

namespace wf {

class Rigidbody;

class PuppetTeleport : public Component, public ITeleportable {
public:
    static constexpr float ExitHold = 0.1f; // seconds of real time

    // Designer-set: the puppet's hip muscle body.
    Ref<Rigidbody> hipBone;

    void OnDestroy() override;
    Rigidbody* TeleportMe() override;
    void ReenableAtExit() override;

private:
    Tween _release;
};

} // namespace wf
