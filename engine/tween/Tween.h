#pragma once
// Handles to running tweens, sequences and delayed calls. A handle is a small
// value (pool slot + serial): copy it freely, keep it in a component, test it
// with IsActive(). Once its tween has completed or been killed, and after its
// slot is reused by another tween, the handle reads as inactive and every
// call on it does nothing.
//
// Settings chain and are meant to be given right after the tween is made,
// before its first frame (they are read as it runs):
//   Tweens::Move(transform, {0, 1, 0}, 0.5f)
//       .SetEase(Ease::OutBack).SetDelay(0.2f).SetLoops(2, LoopType::Yoyo)
//       .OnComplete([this] { Land(); });
// Callbacks are stored inline (InlineFunction, 48 bytes of captures): capture
// `this`, pointers and small values; a capture too big fails to compile.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/InlineFunction.h"

namespace wf {

// What a looping tween does at the end of each cycle. Restart jumps back to
// the start value; Yoyo plays the cycle backwards (the ease too, mirrored in
// time); Incremental starts the next cycle where the last one ended.
enum class LoopType : unsigned char { Restart, Yoyo, Incremental };

// How a rotation tween reads its end value (Euler degrees):
// Fast - to that orientation the shortest way, never more than half a turn;
// FastBeyond360 - the Euler angles tweened as numbers, so 0 -> 720 on Y spins
//   twice (from the current angles as the transform reports them, 0..360);
// WorldAxisAdd - adds the angles on top of the current rotation, about the
//   axes of the space being tweened (world axes for a world rotation, the
//   parent's for a local one);
// LocalAxisAdd - adds the angles about the object's own axes.
enum class RotateMode : unsigned char { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };

using TweenCallback = InlineFunction<void()>;
// Property tweens carry any value as up to four floats.
using TweenGetter = InlineFunction<Vec4()>;
using TweenSetter = InlineFunction<void(Vec4)>; // by value: in registers

struct TweenId {
    uint32_t index = 0;
    uint32_t serial = 0; // 0: no tween
    friend bool operator==(const TweenId&, const TweenId&) = default;
};

class Tween;

// The operations every handle has; Self is the handle type the chain returns.
template <class Self> class TweenControls {
public:
    // Not yet completed or killed (a tween waiting out its delay is active).
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;
    // Seconds of one cycle (a sequence: its timeline), without delay or loops.
    float Duration() const;
    // Seconds played so far, delay included; 0 for an inactive handle.
    float Elapsed() const;
    // How many cycles it has finished.
    int CompletedLoops() const;

    Self SetEase(Ease ease) const;
    Self SetDelay(float seconds) const;
    // `loops` cycles in all (1 plays once); -1 loops without end.
    Self SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // true: runs on unscaled real time, ignoring the time scale (and still
    // runs when it is 0); false (the default): on game time.
    Self SetUpdate(bool unscaled) const;
    // The object Tweens::Kill(target) finds it by. A tween with a target also
    // stops, without any further write or callback, once the target is
    // destroyed. Tweens of a transform or a property have one already.
    Self SetTarget(const Object& target) const;
    Self Pause() const;
    Self Play() const;

    // Runs once, when the delay is over and the start value has been read.
    template <class F> Self OnStart(F&& callback) const {
        SetCallback(Slot::Start, TweenCallback(std::forward<F>(callback)));
        return Me();
    }
    // Runs after every step's write.
    template <class F> Self OnUpdate(F&& callback) const {
        SetCallback(Slot::Update, TweenCallback(std::forward<F>(callback)));
        return Me();
    }
    // Runs when the last cycle ends, or when completed early. By then the
    // handle already reads inactive (inside a sequence it stays active: the
    // sequence may play it again).
    template <class F> Self OnComplete(F&& callback) const {
        SetCallback(Slot::Complete, TweenCallback(std::forward<F>(callback)));
        return Me();
    }

    // Stops it where it is, without its completion callback; with complete
    // set, finishes it first (Complete()).
    void Kill(bool complete = false) const;
    // Jumps to the end: writes the end value, runs the completion callback and
    // ends. An endless tween ends at the end of the cycle it is in. A
    // sequence also runs the callbacks it passes on the way.
    void Complete() const;

    TweenId Id() const { return _id; }
    explicit operator bool() const { return IsActive(); }

protected:
    enum class Slot { Start, Update, Complete };
    TweenControls() = default;
    explicit TweenControls(TweenId id) : _id(id) {}
    void SetCallback(Slot slot, TweenCallback&& callback) const;
    Self Me() const { return static_cast<const Self&>(*this); }

    TweenId _id;
};

class Tween : public TweenControls<Tween> {
public:
    Tween() = default;
    explicit Tween(TweenId id) : TweenControls(id) {}
    friend bool operator==(const Tween& a, const Tween& b) { return a._id == b._id; }
};

// A timeline of tweens, intervals and callbacks. Append places an item after
// everything so far; Join runs it alongside the item placed last; Insert puts
// it at a time of its own. Give a child its settings before adding it: its
// delay shifts it within the timeline, its loops lengthen it (an endless child
// plays one cycle), while its time and pause settings are ignored for the
// sequence's. The sequence owns its children: killing it kills them, and a
// child whose target is destroyed stops the whole sequence. Each child reads
// its start value when the playhead reaches it. Build a sequence before its
// first frame: items added to a running sequence are refused. Sequence loops
// are Restart or Yoyo (Incremental restarts); callbacks fire each time the
// playhead passes them going forward.
//   Tweens::MakeSequence()
//       .AppendInterval(0.5f)
//       .Append(Tweens::LocalMove(body, end, 0.3f))
//       .Join(Tweens::Rotate(body, punch, 0.3f, RotateMode::WorldAxisAdd))
//       .OnComplete([this] { Reset(); });
class Sequence : public TweenControls<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(TweenId id) : TweenControls(id) {}
    operator Tween() const { return Tween(_id); }

    Sequence Append(const Tween& tween) const;
    Sequence Append(const Sequence& sequence) const { return Append(Tween(sequence)); }
    Sequence Join(const Tween& tween) const;
    Sequence Join(const Sequence& sequence) const { return Join(Tween(sequence)); }
    Sequence Insert(float atSeconds, const Tween& tween) const;
    Sequence AppendInterval(float seconds) const;
    template <class F> Sequence AppendCallback(F&& callback) const {
        AddCallback(-1, TweenCallback(std::forward<F>(callback)));
        return *this;
    }
    template <class F> Sequence InsertCallback(float atSeconds, F&& callback) const {
        AddCallback(atSeconds, TweenCallback(std::forward<F>(callback)));
        return *this;
    }

private:
    // atSeconds < 0: at the end.
    void AddCallback(float atSeconds, TweenCallback&& callback) const;
};

extern template class TweenControls<Tween>;
extern template class TweenControls<Sequence>;

} // namespace wf
