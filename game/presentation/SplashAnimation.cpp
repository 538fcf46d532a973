/*
 * Runs the splash as tweens over three parts: the line, the web object and the crack image.
 * PlayAnim grows the line and, when that completes, pops the web; FillTheCracks is started
 * separately. Awake must run first, because it records the scale the web pops to.
 */
#include "game/presentation/SplashAnimation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/LineRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiImage.h"

namespace wf {

void SplashAnimation::Awake() {
    if (Transform* web = webObj.Get()) {
        // The scene's scale is saved before it is zeroed; the other way round the web would pop to
        // nothing.
        _ogScale = web->GetLocalScale();
        web->SetLocalScale(Vec3(0));
    }
    ClipThePath(0);
}

const Spline& SplashAnimation::Path() const {
    // The remembered points start as NaN, which equals nothing, so the first call always builds
    // the spline. After that it is rebuilt only when one of the three fields changes.
    if (_builtFrom[0] != pathStart || _builtFrom[1] != pathMiddle || _builtFrom[2] != pathEnd) {
        _path = Spline({pathStart, pathMiddle, pathEnd});
        _builtFrom[0] = pathStart;
        _builtFrom[1] = pathMiddle;
        _builtFrom[2] = pathEnd;
    }
    return _path;
}

Vec3 SplashAnimation::PathPoint(float t) const { return Path().Evaluate(t); }

void SplashAnimation::ClipThePath(float fraction) {
    LineRenderer* line = webPath.Get();
    if (!line) return;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    std::vector<Vec3> points;
    if (fraction > 0) {
        // Whole steps of the curve up to the fraction, then the exact end, so
        // the strand's tip moves smoothly rather than a step at a time.
        const int steps = std::max(2, pathPoints);
        // With 24 path points and a fraction of 0.5, 0.5 * 23 is 11.5, so steps 0 to 11 are added
        // and then the exact point at 0.5, 13 in all. Having at least 2 steps keeps the divisor
        // above zero.
        const int whole = static_cast<int>(std::floor(fraction * (steps - 1)));
        for (int i = 0; i <= whole; ++i) points.push_back(PathPoint(static_cast<float>(i) / (steps - 1)));
        points.push_back(PathPoint(fraction));
    }
    // At fraction 0 the list is empty, which clears the strand.
    line->SetPositions(points);
}

void SplashAnimation::PlayAnim() {
    // Stops a growth still running from an earlier call, so two tweens do not both redraw the
    // line.
    Tweens::Kill(*this);
    ClipThePath(0);
    if (Transform* web = webObj.Get()) web->SetLocalScale(Vec3(0));
    Tweens::Value<float>(0, 1, webThrowDelay, [this](float v) { ClipThePath(v); })
        .SetTarget(*this)
        .SetEase(easeType)
        .OnComplete([this] {
            if (Transform* web = webObj.Get()) Tweens::Scale(*web, _ogScale, PopSeconds).SetEase(easeType);
        });
}

// Fills from the current amount, not from zero, so a repeated call carries on from what is already
// showing.
void SplashAnimation::FillTheCracks() {
    UiImage* crack = crackImage.Get();
    if (!crack) return;
    Tweens::To(Ref<Object>(crack), [crack] { return crack->GetFillAmount(); },
               [crack](float v) { crack->SetFillAmount(v); }, 1.0f, CrackSeconds);
}

void SplashAnimation::ClearTheSplash() {
    // The growth, pop and crack tweens have different targets, so each is killed on its own. A
    // tween left running would undo the reset on its next step.
    Tweens::Kill(*this);
    ClipThePath(0);
    if (Transform* web = webObj.Get()) {
        Tweens::Kill(*web);
        web->SetLocalScale(Vec3(0));
    }
    if (UiImage* crack = crackImage.Get()) {
        Tweens::Kill(*crack);
        crack->SetFillAmount(0);
    }
}

} // namespace wf

WF_COMPONENT(wf::SplashAnimation) {
    t.Field("webPath", &wf::SplashAnimation::webPath);
    t.Field("webObj", &wf::SplashAnimation::webObj);
    t.Field("crackImage", &wf::SplashAnimation::crackImage);
    t.Field("easeType", &wf::SplashAnimation::easeType);
    t.Field("webThrowDelay", &wf::SplashAnimation::webThrowDelay);
    t.Field("pathStart", &wf::SplashAnimation::pathStart);
    t.Field("pathMiddle", &wf::SplashAnimation::pathMiddle);
    t.Field("pathEnd", &wf::SplashAnimation::pathEnd);
    t.Field("pathPoints", &wf::SplashAnimation::pathPoints);
    t.Method("PlayAnim", &wf::SplashAnimation::PlayAnim);
    t.Method("FillTheCracks", &wf::SplashAnimation::FillTheCracks);
    t.Method("ClearTheSplash", &wf::SplashAnimation::ClearTheSplash);
}
