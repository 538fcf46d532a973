#pragma once
// Internal to engine/tween: the pooled record behind every tween handle.
// Records live in fixed chunks that never move, so a pointer to one stays
// good while callbacks make new tweens. A record is Live from Acquire until
// it completes or is killed; then it is Dead (serial 0, so handles read
// inactive) but keeps its callables until the manager releases it between
// frames - a callback that kills its own tween is never freed while running.
#include <cstddef>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

namespace wf::tween_internal {

using Getter = TweenGetter;
using Setter = TweenSetter;

constexpr uint32_t NoIndex = 0xffffffffu;
// Times closer than wf::TimeEpsilon count as reached: a 1 s tween stepped 50
// times by 0.02f sums to 0.99999998 and must still end on the 50th frame.

enum class State : uint8_t { Free, Live, Dead };

enum class Kind : uint8_t {
    Callback,    // no value: a delayed call, or a callback inside a sequence
    Property,    // from/to as up to four floats, written through `setter`
    RotateFast,  // from: start quaternion; to: axis (xyz) and angle (w) of the turn
    RotateEuler, // from/to: Euler degrees, written as a rotation
    RotateAdd,   // from: start quaternion; to: the added Euler degrees
    LookAt,      // to: the world point; becomes RotateFast when it starts
    Shake,       // from: start local rotation; to: strength in degrees
    Punch,       // from: start local rotation; to: the punch in degrees
    Sequence,
};

enum Flag : uint16_t {
    Started = 1 << 0,   // delay over, start value read
    Ended = 1 << 1,     // playhead at the end (a sequence child can be wound back)
    Paused = 1 << 2,
    Unscaled = 1 << 3,
    HasTarget = 1 << 4, // `target` was given: stop when it reads empty
    HasFrom = 1 << 5,   // start value given, not read through `getter`
    HasUpdate = 1 << 6, // onUpdate is set (checked on the hot path instead of the callable)
    World = 1 << 7,     // rotation kinds: the world rotation, else the local one
    LocalAxes = 1 << 8, // RotateAdd: about the object's own axes
    FadeOut = 1 << 9,   // Shake: strength falls to zero
    HasGuard = 1 << 10, // `guard` was given: stop when it reads empty
    Nested = 1 << 11,   // inside a sequence (`parent`), stepped by it
};

// The first two cache lines hold all that stepping a plain property tween
// reads (header, values, setter); the rest is touched only by other kinds,
// callbacks and building.
struct alignas(64) TweenRecord {
    // ---- hot
    State state = State::Free;
    Kind kind = Kind::Callback;
    Ease ease = DefaultEase;
    LoopType loopType = LoopType::Restart;
    uint16_t flags = 0;
    int32_t loops = 1;       // cycles in all; -1 endless
    float duration = 0;      // seconds of one cycle
    double perSecond = 0;    // 1 / duration, 0 for none
    // Seconds played since the delay ended: negative while it lasts.
    double position = 0;
    Vec4 from{0};
    Vec4 to{0};
    Setter setter;

    // ---- cold
    // Of the live tween; 0 once it has ended. Within a pass a record never
    // comes back to life, so the hot path may test `state` instead.
    uint32_t serial = 0;
    float delay = 0;         // seconds before the first cycle
    uint32_t index = 0;      // own slot
    uint32_t nextFree = NoIndex;
    uint32_t parent = NoIndex; // enclosing sequence (with Nested)
    Ref<Object> guard;  // what the tween writes to (checked before every write)
    Ref<Object> target; // what Kill(target) finds it by; the guard unless set
    Getter getter;
    TweenCallback onStart;
    TweenCallback onUpdate;
    TweenCallback onComplete;

    // Kind-specific settings.
    Vec3 up{0, 1, 0};        // LookAt
    uint32_t seed = 0;       // Shake
    int32_t segments = 2;    // Shake, Punch: waypoints of the path
    float randomness = 0;    // Shake: degrees; Punch: elasticity

    // Sequence tree.
    uint32_t firstChild = NoIndex;
    uint32_t lastChild = NoIndex;
    uint32_t nextSibling = NoIndex;
    uint32_t prevSibling = NoIndex;
    double startInParent = 0; // seconds into the parent's timeline
    double cursor = -1;       // Sequence: timeline time last visited; -1 before the start
    double lastItemStart = 0; // Sequence: where the last placed item starts (Join)
    int64_t loopIndex = 0;    // Sequence: the cycle the cursor is in

    bool Has(uint16_t f) const { return (flags & f) != 0; }
    void SetDuration(float seconds) {
        duration = seconds > 0 ? seconds : 0; // NaN too
        perSecond = duration > 0 ? 1.0 / duration : 0;
    }
    void Set(uint16_t f, bool on) { flags = on ? uint16_t(flags | f) : uint16_t(flags & ~f); }
    bool IsLive() const { return state == State::Live; }
    bool Endless() const { return loops < 0; }
    int32_t Cycles() const { return loops < 0 ? 1 : (loops < 1 ? 1 : loops); }
    // Seconds of its own timeline played, delay included.
    double Elapsed() const { return position + delay; }
    // Delay plus every cycle; an endless record spans one cycle when nested.
    double Span() const { return double(delay) + double(duration) * Cycles(); }
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof" // Ref makes it non-standard-layout; GCC lays it out plainly
static_assert(offsetof(TweenRecord, setter) == 64 && sizeof(Setter) == 64,
              "what a plain tween's step reads fills the first two cache lines");
#pragma GCC diagnostic pop

} // namespace wf::tween_internal
