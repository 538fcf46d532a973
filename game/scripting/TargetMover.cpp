/*
 * Runs a journey as a chain of timed legs in which each leg's completion starts the next: Travel
 * waits, Turn rotates, Go moves, and Arrive may invoke the event. The two public calls differ only
 * in what they pass to Travel. _leg holds whichever leg is current, so killing it ends the whole
 * chain.
 */
#include "game/scripting/TargetMover.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"

namespace wf {

void TargetMover::Update() {
    if (Input::GetMouseButtonDown(1)) MoveToTarget();
}

void TargetMover::MoveToTarget() { Travel(targetToMoveTo, StartPause, turnDelay, moveDelay, true); }

// lastDestination is only read here, never updated by a journey. A turnDelay of 0.5 gives a turn
// of 1 second on the way back.
void TargetMover::GoToLastPoint() { Travel(lastDestination, ReturnPause, 2.0f * turnDelay, ReturnMove, false); }

void TargetMover::Travel(Ref<Transform> destination, float pause, float turn, float move, bool announce) {
    if (!moveTarget || !destination) {
        Log::Warning("'", GetGameObject().GetName(), "': TargetMover needs moveTarget and a destination; it stays");
        return;
    }
    // Without this the old chain would go on and drive moveTarget alongside the new one.
    _leg.Kill();
    _destination = destination;
    _turnSeconds = turn;
    _moveSeconds = move;
    _announce = announce;
    _leg = Tweens::DelayedCall(pause, [this] { Turn(); }, /*unscaled*/ true).SetTarget(*this);
}

// Each leg reads the destination when it begins: a destination that moves
// during the pause or the turn is still reached.
void TargetMover::Turn() {
    // Either object may have gone during the pause, so both are checked again; the journey then
    // ends without its event.
    if (!moveTarget || !_destination) return;
    _leg = Tweens::LookAt(*moveTarget.Get(), _destination->GetPosition(), _turnSeconds)
               .SetEase(Ease::Linear)
               .OnComplete([self = Ref<TargetMover>(this)] {
                   if (self) self->Go();
               });
}

void TargetMover::Go() {
    if (!moveTarget || !_destination) return;
    // The end point is read once here, so a destination that moves during this leg is not
    // followed.
    _leg = Tweens::Move(*moveTarget.Get(), _destination->GetPosition(), _moveSeconds)
               .SetEase(Ease::Linear)
               .OnComplete([self = Ref<TargetMover>(this)] {
                   if (self) self->Arrive();
               });
}

void TargetMover::Arrive() {
    if (_announce && actionAfterReaching.HasCalls()) actionAfterReaching.Invoke();
}

} // namespace wf

WF_COMPONENT(wf::TargetMover) {
    t.Field("moveTarget", &wf::TargetMover::moveTarget);
    t.Field("targetToMoveTo", &wf::TargetMover::targetToMoveTo);
    t.Field("moveDelay", &wf::TargetMover::moveDelay);
    t.Field("turnDelay", &wf::TargetMover::turnDelay);
    t.Field("actionAfterReaching", &wf::TargetMover::actionAfterReaching);
    t.Field("lastDestination", &wf::TargetMover::lastDestination);
    t.Method("MoveToTarget", &wf::TargetMover::MoveToTarget);
    t.Method("GoToLastPoint", &wf::TargetMover::GoToLastPoint);
}
