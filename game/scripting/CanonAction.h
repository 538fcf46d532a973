#pragma once
// A cannon. The first puppet part to enter its trigger volume is captured:
// the puppet goes limp and hangs at placingPos, the barrel turns to
// turningVector and, when the turn ends, the cannon's "Shoot" animation is
// triggered. The shot itself (ThrowThingsOut) comes from that animation's
// event or from a designer-bound event: the puppet is thrown along
// placingPos's forward axis, the barrel jerks and the cannon booms.
// One capture in the life of the level.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reflect/DesignerEvent.h"
#include "engine/tween/Ease.h"
#include "game/core/IAction.h"

namespace wf {

class Animator;
class DraggableProfile;
class Transform;
class TweenAnimation;

class CanonAction : public Component, public IAction {
public:
    static constexpr const char* ShootTriggerName = "Shoot";

    // ---- designer-set ----
    Ref<Transform> canonTurningPivot;
    Ref<Animator> canonAnim;
    Ref<Transform> placingPos;    // its forward axis is the firing direction
    Vec3 turningVector{0.0f};     // local Euler degrees of the pivot
    Ease turningEase = Ease::Linear;
    Ref<TweenAnimation> jerkAnimation;
    float turningDelay = 0.0f;    // seconds of turn
    DesignerEvent extraAction;
    DesignerEvent actionAfterTurning;

    // The controller's id of the "Shoot" trigger, shared by all cannons.
    static int Shoot();

    void OnTriggerEnter(Collider& other) override;
    // The shot; with nothing captured, only its effects play.
    void ThrowThingsOut();
    // Invokes extraAction only.
    void PerformAction() override;

    DraggableProfile* GetCaptured() const { return _draggable.Get(); }

private:
    bool _hasTriggerdAction = false;
    Ref<DraggableProfile> _draggable;
};

} // namespace wf
