#pragma once
// A tween a designer configures in level data and plays on demand (a
// cannon's jerk, a door's slam): what kind of motion, on which transform, to
// what value, how long, with what ease, how many loops and after what delay.
// Each Play starts again from the pose the target had at the first Play, so
// repeated plays do not creep.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace wf {

class Transform;

class TweenAnimation : public Component {
public:
    enum class Kind : int32_t {
        LocalMove = 0,      // local position to `value` (relative: by it)
        Move = 1,           // world position to `value` (relative: by it)
        LocalRotate = 2,    // local Euler degrees to `value` (relative: by it, about the local axes)
        Scale = 3,          // local scale to `value` (relative: by it)
        PunchRotation = 4,  // a blow of `value` degrees that dies down back to the start
        ShakeRotation = 5,  // a shake of `value` degrees per axis, back to the start
    };

    // ---- designer-set ----
    Kind kind = Kind::LocalMove;
    // Empty: this object's transform.
    Ref<Transform> target;
    Vec3 value{0.0f};
    bool relative = false;
    float duration = 0.25f; // seconds
    Ease ease = DefaultEase;
    // Cycles in all (1 plays once, -1 without end); a Yoyo of 2 goes out and back.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    float delay = 0.0f;     // seconds
    int vibrato = 10;       // punches and shakes: oscillations per second
    bool playOnStart = false;

    void Start() override;
    void OnDisable() override;

    void Play();
    void Stop();
    bool IsPlaying() const { return _tween.IsActive(); }
    // How many times Play has started the tween.
    int PlayCount() const { return _playCount; }

private:
    Transform& Target() const;
    void Remember();
    void Restore();

    Tween _tween;
    bool _remembered = false;
    Vec3 _startPosition{0.0f};
    Quat _startRotation{1, 0, 0, 0};
    Vec3 _startScale{1.0f};
    int _playCount = 0;
};

} // namespace wf
