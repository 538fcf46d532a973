#pragma once
// Making tweens: the calls game code uses. Each returns a handle (Tween.h)
// whose settings chain:
//
//   Tweens::Move(transform, Vec3{0, 1, 0}, 0.5f)
//       .SetEase(Ease::OutBack).SetDelay(0.2f).SetLoops(2, LoopType::Yoyo)
//       .OnComplete([this] { Land(); });
//   Tweens::LocalRotate(pivot, {0, 0, 30}, 0.25f).SetEase(Ease::Linear);
//   Tweens::DelayedCall(1.0f, [this] { Advance(); }, /*unscaled*/ true);
//   Tweens::To(Ref<Object>(&group), [g = &group] { return g->GetAlpha(); },
//              [g = &group](float a) { g->SetAlpha(a); }, 0.0f, 0.25f);
//   Tweens::Kill(transform);
//
// Rules every tween follows:
// - It reads its start value when its delay is over (its first step when it
//   has none), not when it is made; it first steps in the frame it is made
//   if made before the tween phase (from Update), else in the next frame.
// - Default ease OutQuad (DefaultEase), one cycle, game time.
// - A tween with a target (transforms, properties given one, SetTarget)
//   checks it before every write and stops silently once it is destroyed:
//   no write, no callback.
// - Values and callbacks must fit InlineFunction's 48 bytes of capture.
// Other modules add their own helpers to this namespace on top of To().
#include <type_traits>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace wf {

class Transform;

// How each value type a property tween can carry packs into four floats.
template <class T> struct TweenValue;
template <> struct TweenValue<float> {
    static Vec4 Pack(float v) { return {v, 0, 0, 0}; }
    static float Unpack(const Vec4& v) { return v.x; }
};
template <> struct TweenValue<Vec2> {
    static Vec4 Pack(const Vec2& v) { return {v.x, v.y, 0, 0}; }
    static Vec2 Unpack(const Vec4& v) { return {v.x, v.y}; }
};
template <> struct TweenValue<Vec3> {
    static Vec4 Pack(const Vec3& v) { return {v.x, v.y, v.z, 0}; }
    static Vec3 Unpack(const Vec4& v) { return {v.x, v.y, v.z}; }
};
template <> struct TweenValue<Vec4> {
    static Vec4 Pack(const Vec4& v) { return v; }
    static Vec4 Unpack(const Vec4& v) { return v; }
};
template <> struct TweenValue<Color> {
    static Vec4 Pack(const Color& c) { return {c.r, c.g, c.b, c.a}; }
    static Color Unpack(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
};

namespace tween_detail {
// target null: no target. from null: read through the getter at the start.
Tween MakeProperty(const Ref<Object>* target, TweenGetter&& getter, TweenSetter&& setter, const Vec4* from,
                   const Vec4& end, float duration);
Tween MakeDelayedCall(float seconds, TweenCallback&& callback, bool unscaled);

template <class G> using GetterValue = std::decay_t<std::invoke_result_t<G&>>;

template <class T, class G> TweenGetter WrapGetter(G&& getter) {
    return [g = std::forward<G>(getter)]() mutable { return TweenValue<T>::Pack(g()); };
}
template <class T, class S> TweenSetter WrapSetter(S&& setter) {
    return [s = std::forward<S>(setter)](Vec4 v) mutable { s(TweenValue<T>::Unpack(v)); };
}
} // namespace tween_detail

namespace Tweens {

// ---- transforms: the transform is the target --------------------------------

Tween Move(Transform& transform, const Vec3& worldEnd, float duration);
Tween LocalMove(Transform& transform, const Vec3& localEnd, float duration);
// One axis of the position; the other two keep whatever they are at each step.
Tween MoveX(Transform& transform, float worldEnd, float duration);
Tween MoveY(Transform& transform, float worldEnd, float duration);
Tween MoveZ(Transform& transform, float worldEnd, float duration);
Tween LocalMoveX(Transform& transform, float localEnd, float duration);
Tween LocalMoveY(Transform& transform, float localEnd, float duration);
Tween LocalMoveZ(Transform& transform, float localEnd, float duration);
// The local scale.
Tween Scale(Transform& transform, const Vec3& end, float duration);
Tween Scale(Transform& transform, float uniformEnd, float duration);
// World rotation to (or, in the add modes, by) Euler degrees; see RotateMode.
Tween Rotate(Transform& transform, const Vec3& eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween Rotate(Transform& transform, const Quat& worldEnd, float duration);
Tween LocalRotate(Transform& transform, const Vec3& eulerDegrees, float duration,
                  RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform& transform, const Quat& localEnd, float duration);
// Turns (world rotation, shortest way) until the forward axis faces the
// point; the facing is worked out from where the transform is when it starts.
Tween LookAt(Transform& transform, const Vec3& worldPoint, float duration, const Vec3& worldUp = math::Up());
// Shakes the local rotation about its start and ends exactly there.
// strength: degrees per axis at the strongest; vibrato: shakes per second;
// randomness 0..180 degrees: 0 shakes back and forth on one line, 180 in any
// direction; fadeOut: the shakes die down (and slow) towards the end.
// The path is drawn from wf::Random when the shake is made, so a seeded
// stream gives the same shake.
Tween ShakeRotation(Transform& transform, float duration, const Vec3& strength = Vec3(90), int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween ShakeRotation(Transform& transform, float duration, float strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
// A blow to the local rotation: out to `punch` degrees, then back and forth
// around the start, dying down, back at the start at the end. elasticity 0..1:
// how far each swing goes past the start.
Tween PunchRotation(Transform& transform, const Vec3& punch, float duration, int vibrato = 10,
                    float elasticity = 1);

// ---- properties ------------------------------------------------------------------

// Tweens anything through a getter (read once, at the start) and a setter
// (every step), for float, Vec2, Vec3, Vec4 and Color: the value type is the
// getter's. The target is what the setter writes to: the tween stops before
// a write once it is destroyed, and Kill(target) finds it. An empty target
// (already destroyed) makes nothing and returns an inactive handle.
template <class G, class S, class T = tween_detail::GetterValue<G>>
Tween To(Ref<Object> target, G&& getter, S&& setter, const std::type_identity_t<T>& end, float duration) {
    if (!target) return Tween();
    return tween_detail::MakeProperty(&target, tween_detail::WrapGetter<T>(std::forward<G>(getter)),
                                      tween_detail::WrapSetter<T>(std::forward<S>(setter)), nullptr,
                                      TweenValue<T>::Pack(end), duration);
}
// The same with no target: what the setter touches must outlive the tween.
template <class G, class S, class T = tween_detail::GetterValue<G>>
Tween To(G&& getter, S&& setter, const std::type_identity_t<T>& end, float duration) {
    return tween_detail::MakeProperty(nullptr, tween_detail::WrapGetter<T>(std::forward<G>(getter)),
                                      tween_detail::WrapSetter<T>(std::forward<S>(setter)), nullptr,
                                      TweenValue<T>::Pack(end), duration);
}
// A value from `from` to `to`, handed to onStep at every step.
template <class T, class F> Tween Value(const T& from, const std::type_identity_t<T>& to, float duration, F&& onStep) {
    const Vec4 start = TweenValue<T>::Pack(from);
    return tween_detail::MakeProperty(nullptr, TweenGetter(), tween_detail::WrapSetter<T>(std::forward<F>(onStep)),
                                      &start, TweenValue<T>::Pack(to), duration);
}

// ---- timers and sequences ------------------------------------------------------

// Calls `callback` once after `seconds` of game time, or of real time when
// unscaled. Killable through its handle; SetTarget ties it to an object.
template <class F> Tween DelayedCall(float seconds, F&& callback, bool unscaled = false) {
    return tween_detail::MakeDelayedCall(seconds, TweenCallback(std::forward<F>(callback)), unscaled);
}

Sequence MakeSequence();

// ---- control ---------------------------------------------------------------------

// Every tween with this target (see TweenManager::Kill); returns how many.
int Kill(const Object& target, bool complete = false);
int Kill(const Object* target, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(const Object& target);

} // namespace Tweens
} // namespace wf
