#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenRecord.h"

namespace wf {

using namespace tween_internal;

namespace {

// Serials are unique across every manager of the process, so a handle kept
// from an engine that is gone never matches a record of the next one.
uint32_t gSerial = 0;
uint32_t NextSerial() {
    if (++gSerial == 0) ++gSerial;
    return gSerial;
}

constexpr size_t PrefetchAhead = 8;

// Find() is called by every handle operation; remember the last answer.
Engine* gCachedEngine = nullptr;
TweenManager* gCachedManager = nullptr;

Quat ToQuat(const Vec4& v) {
    Quat q;
    q.x = v.x;
    q.y = v.y;
    q.z = v.z;
    q.w = v.w;
    return q;
}
Vec4 ToVec4(const Quat& q) { return {q.x, q.y, q.z, q.w}; }

bool GuardsAlive(const TweenRecord& r) {
    return (!r.Has(HasGuard) || r.guard) && (!r.Has(HasTarget) || r.target);
}

// The turn from q0 to q1 the shortest way, as axis (xyz) and angle (w, radians).
Vec4 ShortestTurn(const Quat& q0, const Quat& q1) {
    Quat d = glm::normalize(q1 * glm::inverse(q0));
    if (d.w < 0) d = -d;
    const Vec3 v(d.x, d.y, d.z);
    const float s = glm::length(v);
    if (s < 1e-7f) return {0, 1, 0, 0};
    return Vec4(v / s, 2 * std::atan2(s, d.w));
}

// Shake paths are drawn from a seed with a hash, so that any point of the
// path is found without storing it.
// Uniform in [0, 1) for (seed, waypoint, which number of it).
float Unit(uint32_t seed, uint32_t i, uint32_t salt) {
    return float(math::Hash32(seed ^ math::Hash32(i * 4u + salt + 0x9e3779b9u)) >> 8) * (1.0f / 16777216.0f);
}
Vec3 UnitVector(uint32_t seed, uint32_t i, uint32_t salt) {
    const float z = 2 * Unit(seed, i, salt) - 1;
    const float phi = 2 * math::Pi * Unit(seed, i, salt + 1);
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

// Where `local` seconds (0..all cycles) fall: the cycle and how far into it,
// read in the direction that cycle plays.
struct CyclePoint {
    int64_t cycle;
    double fraction;
};
inline CyclePoint PointAt(const TweenRecord& r, double local, bool atEnd) {
    CyclePoint p{r.Cycles() - 1, 1};
    if (!atEnd && r.duration > 0) {
        const double x = local * r.perSecond;
        p.cycle = int64_t(x);
        p.fraction = x - double(p.cycle);
    }
    if (r.loopType == LoopType::Yoyo && (p.cycle & 1)) p.fraction = 1 - p.fraction;
    return p;
}
// The eased progress from `from` (0) to `to` (1); Incremental cycles carry on
// from where the last one ended.
inline float Progress(const TweenRecord& r, CyclePoint p) {
    return EvaluateEase(r.ease, float(p.fraction)) + (r.loopType == LoopType::Incremental ? float(p.cycle) : 0.0f);
}

} // namespace

// ---- the system --------------------------------------------------------------------

TweenManager::TweenManager(Engine& engine) : _engine(engine) {}

TweenManager::~TweenManager() {
    // Captures freed below may reach for the manager; it is gone for them.
    _dying = true;
    if (gCachedManager == this) {
        gCachedManager = nullptr;
        gCachedEngine = nullptr;
    }
    _run.clear();
    _chunks.clear();
}

TweenManager* TweenManager::Find() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    if (engine != gCachedEngine || !gCachedManager) {
        TweenManager* found = engine->FindSystem<TweenManager>();
        if (!found || found->_dying) return nullptr;
        gCachedEngine = engine;
        gCachedManager = found;
    }
    return gCachedManager->_dying ? nullptr : gCachedManager;
}

TweenManager& TweenManager::Current() {
    if (TweenManager* m = Find()) return *m;
    return Engine::Current().GetSystem<TweenManager>();
}

TweenManager::Record& TweenManager::At(uint32_t index) {
    return _chunks[index >> ChunkShift][index & (ChunkSize - 1)];
}
const TweenManager::Record& TweenManager::At(uint32_t index) const {
    return _chunks[index >> ChunkShift][index & (ChunkSize - 1)];
}

void TweenManager::Grow() {
    auto chunk = std::make_unique<Record[]>(ChunkSize);
    const uint32_t base = uint32_t(_chunks.size() * ChunkSize);
    for (size_t i = ChunkSize; i-- > 0;) {
        chunk[i].index = base + uint32_t(i);
        chunk[i].nextFree = _freeHead;
        _freeHead = base + uint32_t(i);
    }
    _chunks.push_back(std::move(chunk));
}

void TweenManager::Reserve(size_t records) {
    while (PoolSize() < records) Grow();
    if (_run.capacity() < records) _run.reserve(records);
}

TweenManager::Record& TweenManager::Make(Kind kind, float duration) {
    if (_freeHead == NoIndex) Grow();
    Record& r = At(_freeHead);
    _freeHead = r.nextFree;
    r.nextFree = NoIndex;
    r.serial = NextSerial();
    r.state = State::Live;
    r.kind = kind;
    r.SetDuration(duration);
    r.ease = kind == Kind::Sequence ? Ease::Linear : DefaultEase;
    _run.push_back(&r);
    return r;
}

TweenId TweenManager::IdOf(const Record& r) { return {r.index, r.serial}; }

TweenManager::Record* TweenManager::Resolve(TweenId id) {
    if (id.serial == 0 || id.index >= PoolSize()) return nullptr;
    Record& r = At(id.index);
    return r.serial == id.serial && r.IsLive() ? &r : nullptr;
}

const TweenManager::Record* TweenManager::Resolve(TweenId id) const {
    return const_cast<TweenManager*>(this)->Resolve(id);
}

size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    for (const Record* r : _run)
        if (r->IsLive() && !r->Has(Nested)) ++n;
    return n;
}

void TweenManager::CheckReplaceable(const TweenCallback& callback) const {
    WF_ASSERT(&callback != _running, "a tween callback replaced itself while running");
}

// ---- the frame's pass --------------------------------------------------------------

void TweenManager::OnTweens() {
    WF_ASSERT(_stepping == 0, "the tween pass was entered twice");
    const TimeState& time = _engine.GetTime();
    const double scaled = time.deltaTime;
    const double unscaled = time.unscaledDeltaTime;
    ++_stepping;
    // Tweens made by callbacks during the pass land past `n` and wait for the
    // next frame; pointers stay good because records never move.
    const size_t n = _run.size();
    for (size_t i = 0; i < n; ++i) {
        // Records are a few cache lines apart; ask for the hot two of one a
        // little ahead (the hardware does not follow the pointers).
        if (i + PrefetchAhead < n) {
            const char* ahead = reinterpret_cast<const char*>(_run[i + PrefetchAhead]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        Record& r = *_run[i];
        if (!r.IsLive()) continue;
        const double dt = r.Has(Unscaled) ? unscaled : scaled;
        // The common case inline: a started top-level property tween with
        // nothing to watch or call back, not at its end. The rest takes Step.
        constexpr uint16_t Plain = Started | HasGuard | HasTarget | HasUpdate | Nested | Paused;
        if ((r.flags & Plain) == Started && r.kind == Kind::Property && r.duration > 0) {
            const double t = r.position + dt;
            if (r.Endless() || t + TimeEpsilon < double(r.duration) * r.Cycles()) {
                r.position = t;
                const float s = Progress(r, PointAt(r, std::max(0.0, t), false));
                r.setter(r.from + (r.to - r.from) * s);
                continue;
            }
        }
        if (!r.Has(Nested | Paused)) Step(r, dt);
    }
    --_stepping;
    if (_dirty) Compact();
}

void TweenManager::Step(Record& r, double dt) {
    const uint32_t serial = r.serial;
    const bool ended = Seek(r, r.position + dt);
    if (r.serial == serial && ended) Finish(r);
}

bool TweenManager::Call(Record& r, TweenCallback& callback, uint32_t serial) {
    const TweenCallback* outer = _running;
    _running = &callback;
    callback();
    _running = outer;
    return r.serial == serial;
}

void TweenManager::Finish(Record& r) {
    // Dead first: the handle reads inactive inside its own completion, and
    // nothing the callback does can reach this record any more.
    MarkDead(r);
    if (r.onComplete) Call(r, r.onComplete, 0);
}

bool TweenManager::Startup(Record& r) {
    const uint32_t serial = r.serial;
    if (!GuardsAlive(r)) {
        MarkDead(Root(r));
        return false;
    }
    r.Set(Started, true);
    switch (r.kind) {
    case Kind::Property:
        if (!r.Has(HasFrom) && r.getter) {
            r.from = r.getter();
            if (r.serial != serial) return false;
        }
        break;
    case Kind::RotateFast:
    case Kind::RotateEuler:
    case Kind::RotateAdd:
    case Kind::LookAt:
    case Kind::Shake:
    case Kind::Punch: {
        auto* tr = static_cast<Transform*>(r.guard.Get());
        if (!tr) {
            MarkDead(Root(r));
            return false;
        }
        const bool world = r.Has(World);
        const Quat q0 = world ? tr->GetRotation() : tr->GetLocalRotation();
        if (r.kind == Kind::RotateFast) {
            r.to = ShortestTurn(q0, ToQuat(r.to));
        } else if (r.kind == Kind::LookAt) {
            const Vec3 toPoint = Vec3(r.to) - tr->GetPosition();
            const Quat q1 = glm::length(toPoint) > 1e-6f ? math::LookRotation(toPoint, r.up) : q0;
            r.kind = Kind::RotateFast;
            r.to = ShortestTurn(q0, q1);
        } else if (r.kind == Kind::RotateEuler) {
            r.from = Vec4(world ? tr->GetEulerAngles() : tr->GetLocalEulerAngles(), 0);
            break;
        }
        r.from = ToVec4(q0);
        break;
    }
    case Kind::Sequence:
        r.cursor = -1;
        r.loopIndex = 0;
        break;
    case Kind::Callback: break;
    }
    if (r.onStart) return Call(r, r.onStart, serial);
    return true;
}

bool TweenManager::Seek(Record& r, double t) {
    const uint32_t serial = r.serial;
    if (!GuardsAlive(r)) {
        MarkDead(Root(r));
        return false;
    }
    r.position = t;
    if (!r.Has(Started)) {
        if (t + TimeEpsilon < 0) return false;
        if (!Startup(r)) return false;
    }
    const bool endless = r.Endless() && !r.Has(Nested) && r.duration > 0;
    const double total = endless ? std::numeric_limits<double>::infinity() : double(r.duration) * r.Cycles();
    const bool atEnd = t + TimeEpsilon >= total;
    const double local = atEnd ? total : std::max(0.0, t);
    if (r.kind == Kind::Sequence) SeekSequence(r, local, atEnd);
    else Render(r, local, atEnd);
    if (r.serial != serial) return false;
    if (r.Has(HasUpdate) && !Call(r, r.onUpdate, serial)) return false;
    if (!atEnd) {
        r.Set(Ended, false);
        return false;
    }
    if (r.Has(Ended)) return false;
    r.Set(Ended, true);
    return true;
}

void TweenManager::Render(Record& r, double local, bool atEnd) {
    if (r.kind == Kind::Callback) return;
    const CyclePoint point = PointAt(r, local, atEnd);
    if (r.kind == Kind::Shake || r.kind == Kind::Punch) {
        auto* tr = static_cast<Transform*>(r.guard.Get());
        if (!tr) return MarkDead(Root(r));
        tr->SetLocalRotation(ToQuat(r.from) * math::Euler(Vec3(ShakeOffset(r, point.fraction))));
        return;
    }
    const float s = Progress(r, point);

    if (r.kind == Kind::Property) {
        const Vec4 value = r.from + (r.to - r.from) * s;
        if (r.Has(HasGuard) && !r.guard) return MarkDead(Root(r));
        r.setter(value);
        return;
    }
    auto* tr = static_cast<Transform*>(r.guard.Get());
    if (!tr) return MarkDead(Root(r));
    Quat q;
    switch (r.kind) {
    case Kind::RotateFast: q = glm::angleAxis(r.to.w * s, Vec3(r.to)) * ToQuat(r.from); break;
    case Kind::RotateEuler: q = math::Euler(Vec3(r.from + (r.to - r.from) * s)); break;
    case Kind::RotateAdd: {
        const Quat add = math::Euler(Vec3(r.to) * s);
        q = r.Has(LocalAxes) ? ToQuat(r.from) * add : add * ToQuat(r.from);
        break;
    }
    default: return;
    }
    if (r.Has(World)) tr->SetRotation(q);
    else tr->SetLocalRotation(q);
}

Vec4 TweenManager::ShakeOffset(const Record& r, double fraction) const {
    // The path runs through `segments` waypoints from zero and back to zero.
    // Segments are equally long, or (fading and punches) grow in proportion
    // to their number, so that the motion slows as it dies down.
    const int n = std::max(2, r.segments);
    const bool growing = r.kind == Kind::Punch || r.Has(FadeOut);
    int i;
    double u;
    if (!growing) {
        const double x = fraction * n;
        i = std::min(n - 1, int(x));
        u = x - i;
    } else {
        // Segment i is i + 1 units long and starts i (i + 1) / 2 units in.
        const double x = fraction * (double(n) * (n + 1) / 2);
        i = std::min(n - 1, int((std::sqrt(8 * x + 1) - 1) / 2));
        u = (x - double(i) * (i + 1) / 2) / (i + 1);
    }
    u = std::clamp(u, 0.0, 1.0);
    const Vec3 amount(r.to);
    auto waypoint = [&](int w) -> Vec3 {
        if (w < 0 || w >= n - 1) return Vec3(0);
        const float strength = r.Has(FadeOut) || r.kind == Kind::Punch ? 1 - float(w) / n : 1.0f;
        if (r.kind == Kind::Punch) {
            const float elasticity = r.randomness;
            return amount * strength * ((w & 1) ? -elasticity : 1.0f);
        }
        // In strength units each waypoint lies on the diagonal, alternately
        // +1 and -1 on every axis, turned off that line by up to `randomness`
        // degrees about a random axis and kept inside the strength box.
        const Vec3 diagonal = Vec3((w & 1) ? -1.0f : 1.0f);
        const float turn = r.randomness * math::Deg2Rad * (2 * Unit(r.seed, uint32_t(w), 0) - 1);
        const Vec3 dir = glm::angleAxis(turn, UnitVector(r.seed, uint32_t(w), 1)) * diagonal;
        return glm::clamp(dir, Vec3(-1), Vec3(1)) * amount * strength;
    };
    const float e = EvaluateEase(r.ease, float(u));
    const Vec3 a = waypoint(i - 1);
    return Vec4(a + (waypoint(i) - a) * e, 0);
}

// ---- sequences -------------------------------------------------------------------------

void TweenManager::SeekSequence(Record& seq, double local, bool atEnd) {
    const uint32_t serial = seq.serial;
    const double length = seq.duration;
    if (length <= 0) return AdvanceChildren(seq, 0);
    int64_t k = seq.Cycles() - 1;
    double fraction = 1;
    if (!atEnd) {
        const double x = local * seq.perSecond;
        k = int64_t(x);
        fraction = x - double(k);
    }
    // Finish each cycle the playhead left since the last visit, then begin
    // the next; a frame that spans many cycles only plays out the last.
    if (k < seq.loopIndex) seq.loopIndex = k;
    if (k - seq.loopIndex > 2) seq.loopIndex = k - 1;
    while (seq.loopIndex < k) {
        const bool backwards = seq.loopType == LoopType::Yoyo && (seq.loopIndex & 1);
        AdvanceChildren(seq, backwards ? 0 : length);
        if (seq.serial != serial) return;
        ++seq.loopIndex;
        if (seq.loopType != LoopType::Yoyo) {
            Rewind(seq);
            if (seq.serial != serial) return;
        }
    }
    if (seq.loopType == LoopType::Yoyo && (k & 1)) fraction = 1 - fraction;
    const double tau = seq.ease == Ease::Linear ? fraction * length
                                                : length * double(EvaluateEase(seq.ease, float(fraction)));
    AdvanceChildren(seq, tau);
}

void TweenManager::AdvanceChildren(Record& seq, double tau) {
    const uint32_t serial = seq.serial;
    const double before = seq.cursor;
    seq.cursor = tau;
    if (tau >= before) {
        // Forward: every child whose stretch meets (before, tau], in order.
        for (uint32_t c = seq.firstChild; c != NoIndex;) {
            Record& child = At(c);
            c = child.nextSibling;
            if (!child.IsLive()) continue;
            const double start = child.startInParent;
            const double span = child.Span();
            if (tau + TimeEpsilon < start || before + TimeEpsilon >= start + span) continue;
            const uint32_t childSerial = child.serial;
            const bool ended = Seek(child, std::clamp(tau - start, 0.0, span) - child.delay);
            if (seq.serial != serial) return;
            if (ended && child.serial == childSerial && child.onComplete) {
                Call(child, child.onComplete, childSerial);
                if (seq.serial != serial) return;
            }
        }
        return;
    }
    // Backward (a yoyo or an overshooting ease): every started child whose
    // stretch meets [tau, before), last first. Nothing completes going back.
    for (uint32_t c = seq.lastChild; c != NoIndex;) {
        Record& child = At(c);
        c = child.prevSibling;
        if (!child.IsLive() || !child.Has(Started)) continue;
        const double start = child.startInParent;
        const double span = child.Span();
        if (tau >= start + span || before <= start) continue;
        Seek(child, std::clamp(tau - start, 0.0, span) - child.delay);
        if (seq.serial != serial) return;
        // Passed back over its start: it may complete again going forward.
        if (tau + TimeEpsilon < start) child.Set(Ended, false);
    }
}

void TweenManager::Rewind(Record& seq) {
    const uint32_t serial = seq.serial;
    for (uint32_t c = seq.lastChild; c != NoIndex;) {
        Record& child = At(c);
        c = child.prevSibling;
        if (!child.IsLive()) continue;
        if (child.Has(Started)) {
            Seek(child, -double(child.delay));
            if (seq.serial != serial) return;
        }
        child.Set(Ended, false);
        if (child.kind == Kind::Sequence) {
            Rewind(child);
            child.loopIndex = 0;
        }
    }
    seq.cursor = -1;
}

// ---- ending ---------------------------------------------------------------------------

void TweenManager::MarkDead(Record& r) {
    if (!r.IsLive()) return;
    r.state = State::Dead;
    r.serial = 0;
    _dirty = true;
    for (uint32_t c = r.firstChild; c != NoIndex; c = At(c).nextSibling) MarkDead(At(c));
}

TweenManager::Record& TweenManager::Root(Record& r) {
    Record* root = &r;
    while (root->parent != NoIndex) root = &At(root->parent);
    return *root;
}

void TweenManager::Complete(Record& r) {
    if (!r.IsLive()) return;
    const uint32_t serial = r.serial;
    if (!r.Has(Started)) {
        r.position = std::max(r.position, 0.0);
        if (!Startup(r) || r.serial != serial) return;
    }
    if (r.Endless() && !r.Has(Nested) && r.duration > 0) {
        // Ends with the cycle it is in.
        const double cycles = std::max(0.0, r.position) / r.duration + 1;
        r.loops = int32_t(std::min<double>(cycles, std::numeric_limits<int32_t>::max()));
    }
    Seek(r, double(r.duration) * r.Cycles());
    if (r.serial == serial) Finish(r);
}

void TweenManager::KillTween(TweenId id, bool complete) {
    Record* r = Resolve(id);
    if (!r) return;
    if (complete) Complete(*r);
    else MarkDead(*r);
}

void TweenManager::KillMatching(Record& r, const Object& target, bool complete, int& count,
                                std::vector<TweenId>* toComplete) {
    if (!r.IsLive()) return;
    if (r.Has(HasTarget) && r.target.Refers(&target)) {
        ++count;
        if (complete) toComplete->push_back(IdOf(r));
        else MarkDead(r);
        return;
    }
    for (uint32_t c = r.firstChild; c != NoIndex; c = At(c).nextSibling)
        KillMatching(At(c), target, complete, count, toComplete);
}

int TweenManager::Kill(const Object& target, bool complete) {
    int count = 0;
    std::vector<TweenId> toComplete; // only grows when completing
    for (size_t i = 0; i < _run.size(); ++i)
        if (!_run[i]->Has(Nested)) KillMatching(*_run[i], target, complete, count, &toComplete);
    // Completion runs callbacks, which may change the run list: by handle.
    for (TweenId id : toComplete)
        if (Record* r = Resolve(id)) Complete(*r);
    return count;
}

int TweenManager::KillAll(bool complete) {
    int count = 0;
    std::vector<TweenId> toComplete;
    for (size_t i = 0; i < _run.size(); ++i) {
        Record& r = *_run[i];
        if (!r.IsLive() || r.Has(Nested)) continue;
        ++count;
        if (complete) toComplete.push_back(IdOf(r));
        else MarkDead(r);
    }
    for (TweenId id : toComplete)
        if (Record* r = Resolve(id)) Complete(*r);
    return count;
}

bool TweenManager::IsTweening(const Object& target) const {
    struct Finder {
        const TweenManager& m;
        const Object& target;
        bool Match(const Record& r) const {
            if (!r.IsLive()) return false;
            if (r.Has(HasTarget) && r.target.Refers(&target)) return true;
            for (uint32_t c = r.firstChild; c != NoIndex; c = m.At(c).nextSibling)
                if (Match(m.At(c))) return true;
            return false;
        }
    } finder{*this, target};
    for (const Record* r : _run)
        if (!r->Has(Nested) && finder.Match(*r)) return true;
    return false;
}

// ---- sequence building -------------------------------------------------------------

bool TweenManager::AddToSequence(TweenId sequence, TweenId child, double at, bool join) {
    Record* seq = Resolve(sequence);
    if (!seq || seq->kind != Kind::Sequence) return false;
    Record* item = Resolve(child);
    if (!item) {
        Log::Warning("tween: a sequence was given a tween that has already ended; it is left out");
        return false;
    }
    if (seq->Has(Started | Nested) || seq->Elapsed() > 0) {
        Log::Warning("tween: a sequence takes items only before it starts and while not nested");
        return false;
    }
    if (item == seq || item->Has(Started | Nested) || item->Elapsed() > 0) {
        Log::Warning("tween: a sequence takes only tweens that have not begun and belong to no other sequence");
        return false;
    }
    double start;
    if (at >= 0) start = at;
    else start = join ? seq->lastItemStart : double(seq->duration);
    if (!join) seq->lastItemStart = start;
    item->parent = seq->index;
    item->Set(Nested, true);
    item->startInParent = start;
    item->prevSibling = seq->lastChild;
    item->nextSibling = NoIndex;
    if (seq->lastChild != NoIndex) At(seq->lastChild).nextSibling = item->index;
    else seq->firstChild = item->index;
    seq->lastChild = item->index;
    seq->SetDuration(float(std::max(double(seq->duration), start + item->Span())));
    _dirty = true; // the item leaves the run list
    return true;
}

void TweenManager::AddInterval(TweenId sequence, float seconds) {
    Record* seq = Resolve(sequence);
    if (!seq || seq->kind != Kind::Sequence) return;
    if (seq->Has(Started | Nested) || seq->Elapsed() > 0) {
        Log::Warning("tween: a sequence takes items only before it starts and while not nested");
        return;
    }
    seq->lastItemStart = seq->duration;
    seq->SetDuration(seq->duration + (seconds > 0 ? seconds : 0));
}

// ---- recycling --------------------------------------------------------------------

void TweenManager::Release(Record& r) {
    for (uint32_t c = r.firstChild; c != NoIndex;) {
        Record& child = At(c);
        c = child.nextSibling;
        Release(child);
    }
    const uint32_t index = r.index;
    // Frees the callables' captures and the references, then starts afresh
    // in place (the same type: pointers to the slot stay good).
    r.~Record();
    ::new (&r) Record; // every field has its default written beside it
    r.index = index;
    r.nextFree = _releasedHead;
    _releasedHead = index;
}

void TweenManager::Compact() {
    // In place and by index: releasing frees captures, whose destructors may
    // make tweens (appended, then kept by this same loop) or kill some.
    // A child released with its sequence earlier in the loop reads Free.
    size_t keep = 0;
    for (size_t i = 0; i < _run.size(); ++i) {
        Record* r = _run[i];
        if (r->Has(Nested) || r->state == State::Free) continue; // a sequence owns it
        if (r->IsLive()) _run[keep++] = r;
        else Release(*r);
    }
    _run.resize(keep);
    _dirty = false;
    while (_releasedHead != NoIndex) {
        Record& r = At(_releasedHead);
        _releasedHead = r.nextFree;
        r.nextFree = _freeHead;
        _freeHead = r.index;
    }
}

} // namespace wf
