/*
 * Each frame eases the bend towards the targets left by AdjustTheCurve(), adds a sine wobble to
 * its sideways part and samples the resulting curve into _whipPositions for the line renderer.
 * movingTime drives both the phase and the strength of the wobble, and is lowered only after the
 * frame's points are computed. ResetTheWhip() collapses the rope onto its handle and starts a new
 * wobble; the end points are read again at every update.
 */
#include "game/input/LineSmooth.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/LineRenderer.h"

namespace wf {
namespace {

// A designer's calming rate that brings the wobble down at all.
bool Calms(float rate) { return rate > 0 && std::isfinite(rate); }

} // namespace

void LineSmooth::Allocate() {
    if (numSegments < 2) {
        // The curve divides by the count minus one.
        Log::Warning(GetGameObject().GetName(), ": LineSmooth: numSegments ", numSegments, " is below 2; using 2");
        numSegments = 2;
    }
    // Until the next Update() computes the curve, all points lie on the handle.
    _whipPositions.assign(static_cast<size_t>(numSegments), whipHandle);
    if (LineRenderer* line = lineRenderer.Get()) line->SetPositionCount(numSegments);
}

void LineSmooth::Start() {
    Allocate();
    // A wobble the designer set going before the first shot calms like a shot's.
    _wobbleStartSpeed = std::max(std::abs(maxOscillation), std::abs(movingTime));
}

float LineSmooth::CalmingRate() const {
    if (Calms(ropeCalmingDelay)) return ropeCalmingDelay;
    // Losing the starting speed every second brings any wobble to rest in one: 12 radians per
    // second falls by 12 per second. The larger value is taken in case movingTime was raised above
    // the recorded start.
    return std::max(_wobbleStartSpeed, std::abs(movingTime));
}

void LineSmooth::ClampTheValues() {
    // std::clamp needs a low bound no higher than the high one, so curveAmountX has to be 0 or
    // more. The vertical limits are sorted below and may come in either order.
    _curCurveAmountX = std::clamp(_curCurveAmountX, -curveAmountX, curveAmountX);
    _curCurveAmountY = std::clamp(_curCurveAmountY, std::min(curveAmountVertical.x, curveAmountVertical.y),
                                  std::max(curveAmountVertical.x, curveAmountVertical.y));
}

void LineSmooth::CalmDownTheRope() {
    if (movingTime == 0) return;
    if (!_warnedCalming && !Calms(ropeCalmingDelay)) {
        _warnedCalming = true;
        Log::Warning(GetGameObject().GetName(), ": LineSmooth: ropeCalmingDelay ", ropeCalmingDelay,
                     " would never calm the wobble; it calms in a second");
    }
    // Down to rest and no further: below 0 the phase would run backwards for ever.
    const float step = Time::DeltaTime() * CalmingRate();
    // With 0.05 left and a step of 0.2 the speed becomes 0, not -0.15. A negative speed rises to 0
    // in the same way.
    movingTime = movingTime > 0 ? std::max(0.0f, movingTime - step) : std::min(0.0f, movingTime + step);
}

void LineSmooth::Update() {
    // Picks up a numSegments changed at run time. The comparison uses at least 2 because that is
    // the size Allocate() would settle on.
    if (static_cast<int>(_whipPositions.size()) != std::max(numSegments, 2)) Allocate();
    const float dt = Time::DeltaTime();
    // The share of the remaining gap closed this frame: a curveLerp of 5 over 0.02 s closes a
    // tenth. The cap at 1 stops a long frame from overshooting the target, and a curveLerp of 0
    // freezes the bend.
    const float k = std::clamp(curveLerp * dt, 0.0f, 1.0f);
    _curCurveAmountX += (_curCurveAmountXTemp - _curCurveAmountX) * k;
    _curCurveAmountY += (_curCurveAmountYTemp - _curCurveAmountY) * k;
    ClampTheValues();
    // The phase is summed up from the speed instead of being computed as time times speed, so it
    // does not jump as the speed falls.
    _vibrationTime += dt * movingTime;
    // The swing fades with the speed, so the rope settles on its bend.
    const float strength =
        _wobbleStartSpeed > 0 ? std::clamp(std::abs(movingTime) / _wobbleStartSpeed, 0.0f, 1.0f) : 0.0f;
    // At a quarter of the starting speed the swing reaches at most 0.05 m instead of 0.2 m.
    _wobble = WobbleAmplitude * strength * std::sin(_vibrationTime);
    _midPointVector = {_curCurveAmountX + _wobble, _curCurveAmountY, 0};
    // A handle at (0, 0, 0) and a tip at (4, 0, 0), divided by 2, put the base at (2, 0, 0); the
    // bend is added along world axes. The curve only leans towards this point: a bend of 1 m moves
    // its middle by 0.5 m.
    const Vec3 control = _midPointVector + (whipHandle + whipTip) / dividingOffset;
    const size_t n = _whipPositions.size();
    for (size_t i = 0; i < n; ++i) {
        // Runs from exactly 0 to exactly 1, so the first point is the handle and the last the tip.
        // Allocate() keeps n at 2 or more, so the divisor is never 0.
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        _whipPositions[i] = GetBezierPoint(whipHandle, control, whipTip, t);
    }
    CalmDownTheRope();
    if (LineRenderer* line = lineRenderer.Get()) line->SetPositions(_whipPositions);
}

void LineSmooth::AdjustTheCurve(float xValue, float yValue) {
    _curCurveAmountXTemp = xValue;
    _curCurveAmountYTemp = yValue;
}

void LineSmooth::ResetTheWhip() {
    // The curve has no length until SetEndPoint() moves the tip away again.
    whipTip = whipHandle;
    movingTime = maxOscillation;
    _wobbleStartSpeed = std::abs(maxOscillation);
    // Every shot's wobble starts alike, wherever the last one stopped.
    _vibrationTime = 0;
    // Only the vertical bend and its target are cleared; the sideways ones carry over into the
    // next shot.
    _curCurveAmountY = 0;
    _curCurveAmountYTemp = 0;
    std::fill(_whipPositions.begin(), _whipPositions.end(), whipHandle);
}

Vec3 LineSmooth::GetBezierPoint(const Vec3& start, const Vec3& control, const Vec3& end, float t) {
    const float u = 1 - t;
    // The three weights add up to 1; at t = 0.5 they are 0.25, 0.5 and 0.25.
    return u * u * start + 2 * u * t * control + t * t * end;
}

} // namespace wf

WF_COMPONENT(wf::LineSmooth) {
    t.Field("whipHandle", &wf::LineSmooth::whipHandle);
    t.Field("dividingOffset", &wf::LineSmooth::dividingOffset);
    t.Field("whipTip", &wf::LineSmooth::whipTip);
    t.Field("numSegments", &wf::LineSmooth::numSegments);
    t.Field("curveAmountVertical", &wf::LineSmooth::curveAmountVertical);
    t.Field("curveAmountX", &wf::LineSmooth::curveAmountX);
    t.Field("curveLerp", &wf::LineSmooth::curveLerp);
    t.Field("maxOscillation", &wf::LineSmooth::maxOscillation);
    t.Field("ropeCalmingDelay", &wf::LineSmooth::ropeCalmingDelay);
    t.Field("movingTime", &wf::LineSmooth::movingTime);
    t.Field("lineRenderer", &wf::LineSmooth::lineRenderer);
    t.Method("ResetTheWhip", &wf::LineSmooth::ResetTheWhip);
}
