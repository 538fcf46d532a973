/*
 * Implements the tween handles, which hold only an id: a call finds the TweenManager, resolves the
 * id to a record and reads or changes that record. When either step fails, queries give false or 0
 * and setters just return the handle, so a chain carries on harmlessly. Sequence calls pass ids to
 * the manager, which does the placing.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenRecord.h"

namespace wf {

using namespace tween_internal;

namespace {

// Null for a missing manager and for an id that no longer resolves, so callers need a single test.
TweenRecord* Live(TweenId id) {
    TweenManager* m = TweenManager::Find();
    return m ? m->Resolve(id) : nullptr;
}

} // namespace

template <class Self> bool TweenControls<Self>::IsActive() const { return Live(_id) != nullptr; }

template <class Self> bool TweenControls<Self>::IsPlaying() const {
    const TweenRecord* r = Live(_id);
    return r && !r->Has(Paused);
}

template <class Self> float TweenControls<Self>::Duration() const {
    const TweenRecord* r = Live(_id);
    return r ? r->duration : 0.0f;
}

template <class Self> float TweenControls<Self>::Elapsed() const {
    const TweenRecord* r = Live(_id);
    return r ? float(r->Elapsed()) : 0.0f;
}

template <class Self> int TweenControls<Self>::CompletedLoops() const {
    const TweenRecord* r = Live(_id);
    if (!r) return 0;
    if (r->kind == Kind::Sequence) return int(r->loopIndex);
    // A zero-length tween cannot be divided into cycles: it counts none until it has ended, then
    // all of them.
    if (r->duration <= 0) return r->Has(Ended) ? r->Cycles() : 0;
    // The position is negative during the delay, hence the max. At 1.3 s with 0.5 s cycles,
    // floor(2.6) gives 2; a finite tween is capped at Cycles().
    const double cycles = std::floor(std::max(0.0, r->position) / r->duration);
    return r->Endless() ? int(cycles) : int(std::min<double>(cycles, r->Cycles()));
}

template <class Self> Self TweenControls<Self>::SetEase(Ease ease) const {
    if (TweenRecord* r = Live(_id)) r->ease = ease;
    return Me();
}

template <class Self> Self TweenControls<Self>::SetDelay(float seconds) const {
    if (TweenRecord* r = Live(_id)) {
        const float delay = seconds > 0 ? seconds : 0;
        // The playhead counts from the end of the delay.
        if (!r->Has(Started)) r->position += double(r->delay) - delay;
        // Before the start, the shift above keeps the time already waited: with a delay of 0.5 and
        // 0.2 s gone the position is -0.3, and a new delay of 1 makes it -0.8. After the start the
        // playhead is left alone.
        r->delay = delay;
    }
    return Me();
}

template <class Self> Self TweenControls<Self>::SetLoops(int loops, LoopType type) const {
    if (TweenRecord* r = Live(_id)) {
        // Any negative count becomes -1, endless, and 0 becomes a single play.
        r->loops = loops < 0 ? -1 : (loops < 1 ? 1 : loops);
        r->loopType = type;
    }
    return Me();
}

template <class Self> Self TweenControls<Self>::SetUpdate(bool unscaled) const {
    if (TweenRecord* r = Live(_id)) r->Set(Unscaled, unscaled);
    return Me();
}

template <class Self> Self TweenControls<Self>::SetTarget(const Object& target) const {
    if (TweenRecord* r = Live(_id)) {
        // Refs never write through their target; the tween only compares it
        // and watches its life.
        r->target.Reset(const_cast<Object*>(&target));
        // Records that a target was given, which the Ref alone cannot show once the object is
        // gone.
        r->Set(HasTarget, true);
    }
    return Me();
}

template <class Self> Self TweenControls<Self>::Pause() const {
    if (TweenRecord* r = Live(_id)) r->Set(Paused, true);
    return Me();
}

template <class Self> Self TweenControls<Self>::Play() const {
    if (TweenRecord* r = Live(_id)) r->Set(Paused, false);
    return Me();
}

template <class Self> void TweenControls<Self>::SetCallback(Slot slot, TweenCallback&& callback) const {
    TweenManager* m = TweenManager::Find();
    TweenRecord* r = m ? m->Resolve(_id) : nullptr;
    if (!r) return;
    TweenCallback& into = slot == Slot::Start ? r->onStart : slot == Slot::Update ? r->onUpdate : r->onComplete;
    // Has to come before the assignment, which destroys the callable now in the slot along with
    // its captures.
    m->CheckReplaceable(into);
    into = std::move(callback);
    // Mirrors whether the slot is filled, so storing an empty callback clears the flag.
    if (slot == Slot::Update) r->Set(HasUpdate, bool(into));
}

template <class Self> void TweenControls<Self>::Kill(bool complete) const {
    if (TweenManager* m = TweenManager::Find()) m->KillTween(_id, complete);
}

template <class Self> void TweenControls<Self>::Complete() const { Kill(true); }

// The member bodies live in this file and the header declares these instantiations extern, so a
// new handle type needs its own line here to link.
template class TweenControls<Tween>;
template class TweenControls<Sequence>;

// ---- sequences ---------------------------------------------------------------------

Sequence Sequence::Append(const Tween& tween) const {
    if (TweenManager* m = TweenManager::Find()) m->AddToSequence(_id, tween.Id(), -1, false);
    return *this;
}

Sequence Sequence::Join(const Tween& tween) const {
    if (TweenManager* m = TweenManager::Find()) m->AddToSequence(_id, tween.Id(), -1, true);
    return *this;
}

Sequence Sequence::Insert(float atSeconds, const Tween& tween) const {
    // Negative times become 0, since -1 is how Append asks for the end.
    if (TweenManager* m = TweenManager::Find()) m->AddToSequence(_id, tween.Id(), atSeconds > 0 ? atSeconds : 0, false);
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    if (TweenManager* m = TweenManager::Find()) m->AddInterval(_id, seconds);
    return *this;
}

void Sequence::AddCallback(float atSeconds, TweenCallback&& callback) const {
    TweenManager* m = TweenManager::Find();
    // Tested before Make, so no record is taken for a sequence that is gone.
    if (!m || !m->Resolve(_id)) return;
    TweenRecord& r = m->Make(Kind::Callback, 0);
    r.onComplete = std::move(callback);
    const TweenId id = TweenManager::IdOf(r);
    // Here any negative time becomes -1 and lands at the end. If the sequence refuses the record
    // nothing else owns it, so it is killed at once, without running the callback.
    if (!m->AddToSequence(_id, id, atSeconds >= 0 ? atSeconds : -1, false)) m->KillTween(id, false);
}

} // namespace wf
