#pragma once
// The engine's tween system: owns every tween, sequence and delayed call of
// one engine and steps them in the frame's tween phase (after Update,
// routines and delayed calls by name; before animation and LateUpdate).
// Game code reaches it through the Tweens helpers and the handles; this
// header is for the frame loop, tests and benchmarks.
//
// Invariants: records sit in chunks that never move and are recycled through
// a free list, so after warm-up making, running and ending tweens allocates
// nothing (completing by target, or all at once, keeps a short list). A
// record that ends is released only between passes, never while one of its
// callables may be running. Tweens made while the pass runs (by callbacks)
// take their first step in the next frame.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

namespace wf {

namespace tween_internal {
struct TweenRecord;
enum class Kind : uint8_t;
} // namespace tween_internal

class TweenManager final : public EngineSystem {
public:
    explicit TweenManager(Engine& engine);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The current engine's manager, made on first use.
    static TweenManager& Current();
    // The current engine's manager, or null when it has made none yet.
    static TweenManager* Find();

    void OnTweens() override;

    // Kills (or completes, then ends) every tween whose target is `target`,
    // tweens inside sequences included (their sequence goes on without them).
    // Returns how many.
    int Kill(const Object& target, bool complete = false);
    int KillAll(bool complete = false);
    bool IsTweening(const Object& target) const;

    // Live tweens, sequences and delayed calls (not counting sequence children).
    size_t ActiveCount() const;
    // Records allocated so far, live or free.
    size_t PoolSize() const { return _chunks.size() * ChunkSize; }
    // Grows the pool (and the run list) to hold `records` without allocating.
    void Reserve(size_t records);

    // For the handles and the Tweens helpers.
    tween_internal::TweenRecord* Resolve(TweenId id);
    const tween_internal::TweenRecord* Resolve(TweenId id) const;
    tween_internal::TweenRecord& Make(tween_internal::Kind kind, float duration);
    static TweenId IdOf(const tween_internal::TweenRecord& record);
    void KillTween(TweenId id, bool complete);
    bool AddToSequence(TweenId sequence, TweenId child, double at, bool join);
    void AddInterval(TweenId sequence, float seconds);
    // Asserts that `callback` is not the callable running right now.
    void CheckReplaceable(const TweenCallback& callback) const;

private:
    using Record = tween_internal::TweenRecord;
    static constexpr size_t ChunkShift = 8;
    static constexpr size_t ChunkSize = size_t(1) << ChunkShift;

    Record& At(uint32_t index);
    const Record& At(uint32_t index) const;
    void Grow();

    // Steps a top-level record by dt seconds.
    void Step(Record& r, double dt);
    // Moves r's playhead to t (seconds since its delay ended; negative within
    // it) and writes what that shows. Returns true when this move reached the end.
    bool Seek(Record& r, double t);
    bool Startup(Record& r);
    void Render(Record& r, double local, bool atEnd);
    void SeekSequence(Record& seq, double local, bool atEnd);
    void AdvanceChildren(Record& seq, double tau);
    void Rewind(Record& seq);
    void Finish(Record& r);
    void Complete(Record& r);
    void MarkDead(Record& r);
    // The root of r's sequence tree (r itself when top-level).
    Record& Root(Record& r);
    void KillMatching(Record& r, const Object& target, bool complete, int& count, std::vector<TweenId>* toComplete);
    void Release(Record& r);
    void Compact();
    // Runs a callback of a record whose serial is `serial`; false when the
    // record ended meanwhile.
    bool Call(Record& r, TweenCallback& callback, uint32_t serial);
    Vec4 ShakeOffset(const Record& r, double fraction) const;

    Engine& _engine;
    std::vector<std::unique_ptr<Record[]>> _chunks;
    uint32_t _freeHead = 0xffffffffu;
    // Released during the current Compact; joins the free list at its end so
    // that nothing released in a pass is handed out again within it.
    uint32_t _releasedHead = 0xffffffffu;
    std::vector<Record*> _run;          // top-level records, in the order made
    int _stepping = 0;
    const TweenCallback* _running = nullptr;
    bool _dying = false;
    // Something died or joined a sequence since the last Compact.
    bool _dirty = false;
};

} // namespace wf
