/*
 * Builds the records behind tween handles. Each factory takes a record of some kind from the
 * current TweenManager, fills in what it acts on, its end value and its flags, and returns a
 * handle to it. Position and scale tweens go through To(), which wraps a getter and a setter for
 * MakeProperty; rotations, looks, shakes and punches fill records of kinds of their own. Making a
 * tween neither reads a start value from the transform nor writes to it: the getters and setters
 * are only stored for later steps.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenRecord.h"

namespace wf {

using namespace tween_internal;

namespace {

Vec4 ToVec4(const Quat& q) { return {q.x, q.y, q.z, q.w}; }

// A record that writes to `transform`, which is also its target.
TweenRecord& MakeOn(Transform& transform, Kind kind, float duration) {
    TweenRecord& r = TweenManager::Current().Make(kind, duration);
    r.guard.Reset(&transform);
    r.target.Reset(&transform);
    // The flags tell a reference that reads empty because its object is gone from one that was
    // never given.
    r.Set(HasGuard, true);
    r.Set(HasTarget, true);
    return r;
}

// The handle holds an id, not a pointer, so it may outlive the record, which goes back to the pool
// after the tween ends.
Tween Handle(const TweenRecord& r) { return Tween(TweenManager::IdOf(r)); }

Tween MakeRotation(Transform& transform, const Vec3& degrees, float duration, RotateMode mode, bool world) {
    Kind kind = Kind::RotateFast;
    // The beyond-360 and add modes keep the degrees as given. A full turn of 360 would be lost in
    // a quaternion, which only holds the orientation reached.
    Vec4 end(degrees, 0);
    switch (mode) {
    case RotateMode::Fast:
        // Only the orientation survives here: 350 and -10 degrees about one axis give the same
        // end, so the way round is not kept.
        end = ToVec4(math::Euler(degrees)); // the end orientation until it starts
        break;
    case RotateMode::FastBeyond360: kind = Kind::RotateEuler; break;
    case RotateMode::WorldAxisAdd:
    case RotateMode::LocalAxisAdd: kind = Kind::RotateAdd; break;
    }
    TweenRecord& r = MakeOn(transform, kind, duration);
    r.to = end;
    r.Set(World, world);
    r.Set(LocalAxes, mode == RotateMode::LocalAxisAdd);
    return Handle(r);
}

Tween MakeRotation(Transform& transform, const Quat& end, float duration, bool world) {
    TweenRecord& r = MakeOn(transform, Kind::RotateFast, duration);
    // Scaled to unit length so that it is a pure rotation; glm gives the identity for a zero
    // quaternion.
    r.to = ToVec4(glm::normalize(end));
    r.Set(World, world);
    return Handle(r);
}

// Waypoints of a shake or punch path: `vibrato` per second, at least two.
int32_t Segments(int vibrato, float duration) {
    // Worked out in double and clamped before the cast, so a large product cannot overflow. A
    // vibrato of 10 over 0.55 s gives 5.5, cut to 5; over 0.1 s it gives 1, raised to 2. A
    // negative vibrato counts as zero and also ends at 2.
    const double n = double(std::max(vibrato, 0)) * double(std::max(duration, 0.0f));
    return int32_t(std::clamp(n, 2.0, 100000.0));
}

Tween MoveAxis(Transform& transform, int axis, float end, float duration, bool world) {
    // The lambdas capture a plain pointer. They rely on the Ref passed as the target, which stops
    // the tween before a write once the transform is destroyed.
    Transform* t = &transform;
    if (world)
        return Tweens::To(Ref<Object>(t), [t, axis] { return t->GetPosition()[axis]; },
                          [t, axis](float v) {
                              // The whole position is read back at each step and one axis
                              // replaced, so tweens on different axes of one transform can run
                              // together without undoing each other.
                              Vec3 p = t->GetPosition();
                              p[axis] = v;
                              t->SetPosition(p);
                          },
                          end, duration);
    return Tweens::To(Ref<Object>(t), [t, axis] { return t->GetLocalPosition()[axis]; },
                      [t, axis](float v) {
                          Vec3 p = t->GetLocalPosition();
                          p[axis] = v;
                          t->SetLocalPosition(p);
                      },
                      end, duration);
}

} // namespace

namespace tween_detail {

Tween MakeProperty(const Ref<Object>* target, TweenGetter&& getter, TweenSetter&& setter, const Vec4* from,
                   const Vec4& end, float duration) {
    TweenRecord& r = TweenManager::Current().Make(Kind::Property, duration);
    if (target) {
        // The guard is what protects the writes and the target is what Kill looks for. They start
        // as the same object but are separate fields, so one can change without the other.
        r.guard = *target;
        r.target = *target;
        r.Set(HasGuard, true);
        r.Set(HasTarget, true);
    }
    r.getter = std::move(getter);
    r.setter = std::move(setter);
    // Without a start value HasFrom stays clear and the getter supplies it later. With one the
    // getter is not needed, which is why Value() can pass an empty one.
    if (from) {
        r.from = *from;
        r.Set(HasFrom, true);
    }
    r.to = end;
    return Handle(r);
}

Tween MakeDelayedCall(float seconds, TweenCallback&& callback, bool unscaled) {
    TweenRecord& r = TweenManager::Current().Make(Kind::Callback, seconds);
    // The wait is the record's duration and the callback its completion, so it runs when the
    // single default cycle ends.
    r.onComplete = std::move(callback);
    r.Set(Unscaled, unscaled);
    return Handle(r);
}

} // namespace tween_detail

namespace Tweens {

Tween Move(Transform& transform, const Vec3& worldEnd, float duration) {
    Transform* t = &transform;
    return To(Ref<Object>(t), [t] { return t->GetPosition(); }, [t](const Vec3& p) { t->SetPosition(p); },
              worldEnd, duration);
}

Tween LocalMove(Transform& transform, const Vec3& localEnd, float duration) {
    Transform* t = &transform;
    return To(Ref<Object>(t), [t] { return t->GetLocalPosition(); },
              [t](const Vec3& p) { t->SetLocalPosition(p); }, localEnd, duration);
}

Tween MoveX(Transform& transform, float worldEnd, float duration) {
    return MoveAxis(transform, 0, worldEnd, duration, true);
}
Tween MoveY(Transform& transform, float worldEnd, float duration) {
    return MoveAxis(transform, 1, worldEnd, duration, true);
}
Tween MoveZ(Transform& transform, float worldEnd, float duration) {
    return MoveAxis(transform, 2, worldEnd, duration, true);
}
Tween LocalMoveX(Transform& transform, float localEnd, float duration) {
    return MoveAxis(transform, 0, localEnd, duration, false);
}
Tween LocalMoveY(Transform& transform, float localEnd, float duration) {
    return MoveAxis(transform, 1, localEnd, duration, false);
}
Tween LocalMoveZ(Transform& transform, float localEnd, float duration) {
    return MoveAxis(transform, 2, localEnd, duration, false);
}

Tween Scale(Transform& transform, const Vec3& end, float duration) {
    Transform* t = &transform;
    return To(Ref<Object>(t), [t] { return t->GetLocalScale(); }, [t](const Vec3& s) { t->SetLocalScale(s); }, end,
              duration);
}

Tween Scale(Transform& transform, float uniformEnd, float duration) {
    return Scale(transform, Vec3(uniformEnd), duration);
}

Tween Rotate(Transform& transform, const Vec3& eulerDegrees, float duration, RotateMode mode) {
    return MakeRotation(transform, eulerDegrees, duration, mode, true);
}

Tween Rotate(Transform& transform, const Quat& worldEnd, float duration) {
    return MakeRotation(transform, worldEnd, duration, true);
}

Tween LocalRotate(Transform& transform, const Vec3& eulerDegrees, float duration, RotateMode mode) {
    return MakeRotation(transform, eulerDegrees, duration, mode, false);
}

Tween LocalRotate(Transform& transform, const Quat& localEnd, float duration) {
    return MakeRotation(transform, localEnd, duration, false);
}

Tween LookAt(Transform& transform, const Vec3& worldPoint, float duration, const Vec3& worldUp) {
    TweenRecord& r = MakeOn(transform, Kind::LookAt, duration);
    r.to = Vec4(worldPoint, 0);
    r.up = worldUp;
    // The point and the up axis are in world space, so the turn is made on the world rotation
    // whatever the parent's is.
    r.Set(World, true);
    return Handle(r);
}

Tween ShakeRotation(Transform& transform, float duration, const Vec3& strength, int vibrato, float randomness,
                    bool fadeOut) {
    TweenRecord& r = MakeOn(transform, Kind::Shake, duration);
    r.to = Vec4(strength, 0);
    r.segments = Segments(vibrato, duration);
    r.randomness = std::clamp(randomness, 0.0f, 180.0f);
    // Takes its seed from the shared stream, so adding or dropping a shake shifts the random
    // numbers that later callers get.
    r.seed = uint32_t(Random::Range(0, std::numeric_limits<int>::max()));
    r.Set(FadeOut, fadeOut);
    return Handle(r);
}

Tween ShakeRotation(Transform& transform, float duration, float strength, int vibrato, float randomness,
                    bool fadeOut) {
    return ShakeRotation(transform, duration, Vec3(strength), vibrato, randomness, fadeOut);
}

Tween PunchRotation(Transform& transform, const Vec3& punch, float duration, int vibrato, float elasticity) {
    TweenRecord& r = MakeOn(transform, Kind::Punch, duration);
    r.to = Vec4(punch, 0);
    r.segments = Segments(vibrato, duration);
    // Kept in the field a shake uses for its randomness, but as 0..1 rather than degrees; the
    // record's kind decides how it is read.
    r.randomness = std::clamp(elasticity, 0.0f, 1.0f);
    return Handle(r);
}

// The duration is 0 because a new sequence has no children yet.
Sequence MakeSequence() { return Sequence(TweenManager::IdOf(TweenManager::Current().Make(Kind::Sequence, 0))); }

int Kill(const Object& target, bool complete) {
    // Find() may return null, unlike the Current() used for making tweens; with no manager there
    // is nothing to kill and the count is 0.
    TweenManager* m = TweenManager::Find();
    return m ? m->Kill(target, complete) : 0;
}

// A null target kills nothing; it does not stand for the tweens that have no target.
int Kill(const Object* target, bool complete) { return target ? Kill(*target, complete) : 0; }

int KillAll(bool complete) {
    TweenManager* m = TweenManager::Find();
    return m ? m->KillAll(complete) : 0;
}

bool IsTweening(const Object& target) {
    const TweenManager* m = TweenManager::Find();
    return m && m->IsTweening(target);
}

} // namespace Tweens
} // namespace wf
