/*
 * Play builds a fresh tween each time: it records the target's pose on the first call, kills the
 * tween under way, puts the pose back and then picks the tween by kind. OnDisable and Stop only
 * kill, so the target stays where the motion left it until the next Play restores it.
 */
#include "game/scripting/TweenAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"

namespace wf {

Transform& TweenAnimation::Target() const { return target ? *target.Get() : GetTransform(); }

void TweenAnimation::Start() {
    if (playOnStart) Play();
}

void TweenAnimation::OnDisable() { Stop(); }

void TweenAnimation::Remember() {
    Transform& t = Target();
    // Held in the space the kind works in: a Move returns to the same world point even if the
    // parent has moved, while the other kinds return to the same place under the parent. Restore
    // must branch the same way.
    _startPosition = kind == Kind::Move ? t.GetPosition() : t.GetLocalPosition();
    _startRotation = t.GetLocalRotation();
    _startScale = t.GetLocalScale();
    _remembered = true;
}

void TweenAnimation::Restore() {
    Transform& t = Target();
    if (kind == Kind::Move) t.SetPosition(_startPosition);
    else t.SetLocalPosition(_startPosition);
    t.SetLocalRotation(_startRotation);
    t.SetLocalScale(_startScale);
}

void TweenAnimation::Play() {
    if (!_remembered) Remember();
    // Killed before Restore, or the old tween could write over the restored pose.
    _tween.Kill();
    Restore();
    Transform& t = Target();
    const float seconds = std::max(0.0f, duration);
    switch (kind) {
    case Kind::LocalMove:
        // From a start of (1,0,0), a value of (0,2,0) ends at (1,2,0) when relative and at (0,2,0)
        // otherwise.
        _tween = Tweens::LocalMove(t, relative ? _startPosition + value : value, seconds);
        break;
    case Kind::Move:
        _tween = Tweens::Move(t, relative ? _startPosition + value : value, seconds);
        break;
    case Kind::LocalRotate:
        // The relative turn is added to the target's current rotation, which Restore has just set
        // to the start.
        _tween = relative ? Tweens::LocalRotate(t, value, seconds, RotateMode::LocalAxisAdd)
                          : Tweens::LocalRotate(t, value, seconds, RotateMode::Fast);
        break;
    case Kind::Scale:
        _tween = Tweens::Scale(t, relative ? _startScale + value : value, seconds);
        break;
    case Kind::PunchRotation:
        _tween = Tweens::PunchRotation(t, value, seconds, vibrato);
        break;
    case Kind::ShakeRotation:
        _tween = Tweens::ShakeRotation(t, seconds, value, vibrato);
        break;
    }
    // Zero loops count as one; -1 passes through and runs without end. A negative delay becomes 0.
    _tween.SetEase(ease).SetDelay(std::max(0.0f, delay)).SetLoops(loops == 0 ? 1 : loops, loopType);
    ++_playCount;
}

void TweenAnimation::Stop() { _tween.Kill(); }

} // namespace wf

WF_ENUM(wf::TweenAnimation::Kind) {
    t.Value("LocalMove", wf::TweenAnimation::Kind::LocalMove);
    t.Value("Move", wf::TweenAnimation::Kind::Move);
    t.Value("LocalRotate", wf::TweenAnimation::Kind::LocalRotate);
    t.Value("Scale", wf::TweenAnimation::Kind::Scale);
    t.Value("PunchRotation", wf::TweenAnimation::Kind::PunchRotation);
    t.Value("ShakeRotation", wf::TweenAnimation::Kind::ShakeRotation);
}

WF_COMPONENT(wf::TweenAnimation) {
    t.Field("kind", &wf::TweenAnimation::kind);
    t.Field("target", &wf::TweenAnimation::target);
    t.Field("value", &wf::TweenAnimation::value);
    t.Field("relative", &wf::TweenAnimation::relative);
    t.Field("duration", &wf::TweenAnimation::duration);
    t.Field("ease", &wf::TweenAnimation::ease);
    t.Field("loops", &wf::TweenAnimation::loops);
    t.Field("loopType", &wf::TweenAnimation::loopType);
    t.Field("delay", &wf::TweenAnimation::delay);
    t.Field("vibrato", &wf::TweenAnimation::vibrato);
    t.Field("playOnStart", &wf::TweenAnimation::playOnStart);
    t.Method("Play", &wf::TweenAnimation::Play);
    t.Method("Stop", &wf::TweenAnimation::Stop);
}
