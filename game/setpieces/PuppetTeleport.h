#pragma once
// What a portal carries of a puppet (ITeleportable): its hips. Kinematic
// while carried (the joints bring the rest of the puppet along), then still
// at the exit for a tenth of a second of real time before physics takes them
// back, so the puppet does not fly on with the speed of the carry. Also on
// any loose body a level wants carried.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/core/ITeleportable.h"

namespace wf {

class Rigidbody;

class PuppetTeleport : public Component, public ITeleportable {
public:
    static constexpr float ExitHold = 0.1f; // seconds of real time

    // Designer-set: the puppet's hip muscle body; empty, the body on this object.
    Ref<Rigidbody> hipBone;

    void Awake() override;
    void OnDestroy() override;
    Rigidbody* TeleportMe() override;
    void ReenableAtExit() override;

private:
    Tween _release;
};

} // namespace wf
