#pragma once
// What a portal carries of a puppet: its hips. Kinematic while carried (the
// joints bring the rest of the puppet along), then still at the exit for a
// tenth of a second of real time before physics takes it back, so the puppet
// does not fly on with the speed of the carry.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/core/ITeleportable.h"

namespace wf {

class Rigidbody;

class PuppetTeleport : public Component, public ITeleportable {
public:
    static constexpr float SettleSeconds = 0.1f; // real time

    // ---- designer-set ----
    // Empty: the body on this object.
    Ref<Rigidbody> hipBone;

    void Awake() override;
    void OnDestroy() override;

    Rigidbody* TeleportMe() override;
    void ReenableAtExit() override;

private:
    Tween _settle;
};

} // namespace wf
