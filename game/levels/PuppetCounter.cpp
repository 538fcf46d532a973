#include "game/levels/PuppetCounter.h"

#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameEvents.h"

namespace wf {

void PuppetCounter::OnEnable() { GameEvents::BrokeARagDoll.Listen({this, &PuppetCounter::IncrementTheCounter}); }
void PuppetCounter::OnDisable() { GameEvents::BrokeARagDoll.Remove({this, &PuppetCounter::IncrementTheCounter}); }

void PuppetCounter::SendUnlessCancelled(unsigned generation, GameState state) {
    if (generation == _levelGeneration) GameEvents::GameStateChanged.Send(state);
}

void PuppetCounter::IncrementTheCounter(PuppetHandler*) {
    ++curPuppetCount;
    if (curPuppetCount < puppetsInThisLevel) return;
    // A level is won once. Deaths past the target (a level with more puppets
    // than it asks for, or a second puppet falling in the same throw) still
    // count, but another pair of state changes would skip the next level
    // before the player has seen it.
    if (_completed) return;
    _completed = true;
    if (actionAfterCompletion.HasCalls()) actionAfterCompletion.Invoke();
    GameEvents::KilledAllPuppet.Send();
    // No reference to the counter: the timers fire even if the level has
    // gone, unless the level manager has moved on to another level since.
    const unsigned generation = _levelGeneration;
    Tweens::DelayedCall(1.0f, [generation] { SendUnlessCancelled(generation, GameState::LevelDone); }, true);
    Tweens::DelayedCall(2.0f, [generation] { SendUnlessCancelled(generation, GameState::LevelComplete); }, true);
}

} // namespace wf

WF_COMPONENT(wf::PuppetCounter) {
    t.Field("puppetsInThisLevel", &wf::PuppetCounter::puppetsInThisLevel);
    t.Field("curPuppetCount", &wf::PuppetCounter::curPuppetCount);
    t.Field("actionAfterCompletion", &wf::PuppetCounter::actionAfterCompletion);
}
