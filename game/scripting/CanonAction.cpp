/*
 * Captures the first draggable puppet to enter the trigger, turns the cannon, and sets off the
 * shooting animation when the turn ends. The throw itself is a separate step: ThrowThingsOut is
 * registered by name and is not called from the turn's completion here. The two halves share
 * _draggable, which the trigger fills and the throw reads.
 */
#include "game/scripting/CanonAction.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"
#include "game/core/Enums.h"
#include "game/presentation/AudioManager.h"
#include "game/puppets/DraggableProfile.h"
#include "game/scripting/TweenAnimation.h"

namespace wf {

// The name is hashed on the first call and the result kept for all cannons.
int CanonAction::Shoot() {
    static const int id = Animator::StringToHash(ShootTriggerName);
    return id;
}

void CanonAction::OnTriggerEnter(Collider& other) {
    DraggableProfile* profile = other.GetGameObject().GetComponent<DraggableProfile>();
    // Objects without a DraggableProfile leave the latch alone, so they do not use up the cannon's
    // single capture.
    if (!profile || _hasTriggerdAction) return;
    _hasTriggerdAction = true;
    _draggable = profile;
    profile->PlaceThePuppetAt(placingPos.Get());

    if (Transform* pivot = canonTurningPivot.Get()) {
        // The callback keeps its own Ref rather than this component, and checks it again when the
        // turn ends, as the animator may be gone by then.
        Ref<Animator> anim = canonAnim;
        Tweens::LocalRotate(*pivot, turningVector, turningDelay, RotateMode::Fast)
            .SetEase(turningEase)
            .OnComplete([anim] {
                if (Animator* a = anim.Get()) a->SetTrigger(Shoot());
            });
    } else {
        Log::Warning("'", GetGameObject().GetName(), "': CanonAction.canonTurningPivot is not set; it cannot turn");
    }
    // Runs as the turn begins, not after it, and also when there is no pivot to turn.
    if (extraAction.HasCalls()) extraAction.Invoke();
}

void CanonAction::ThrowThingsOut() {
    DraggableProfile* captured = _draggable.Get();
    // The direction is read at the moment of the throw, so it is wherever placingPos points by
    // then. With nothing captured the event, jerk and sound below still run.
    if (captured && placingPos) captured->ThrowInDirection(placingPos->GetForward());
    if (actionAfterTurning.HasCalls()) actionAfterTurning.Invoke();
    if (TweenAnimation* jerk = jerkAnimation.Get()) jerk->Play();
    if (AudioManager::Instance) AudioManager::Instance->PlaySound(Constant::Explosion);
}

// Invokes the same event as the trigger but without its latch, so it can be repeated.
void CanonAction::PerformAction() {
    if (extraAction.HasCalls()) extraAction.Invoke();
}

} // namespace wf

WF_COMPONENT(wf::CanonAction) {
    t.Field("canonTurningPivot", &wf::CanonAction::canonTurningPivot);
    t.Field("canonAnim", &wf::CanonAction::canonAnim);
    t.Field("placingPos", &wf::CanonAction::placingPos);
    t.Field("turningVector", &wf::CanonAction::turningVector);
    t.Field("turningEase", &wf::CanonAction::turningEase);
    t.Field("jerkAnimation", &wf::CanonAction::jerkAnimation);
    t.Field("turningDelay", &wf::CanonAction::turningDelay);
    t.Field("extraAction", &wf::CanonAction::extraAction);
    t.Field("actionAfterTurning", &wf::CanonAction::actionAfterTurning);
    t.Method("ThrowThingsOut", &wf::CanonAction::ThrowThingsOut);
    t.Method("PerformAction", &wf::CanonAction::PerformAction);
}
