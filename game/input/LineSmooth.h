#pragma once
// The web as drawn: a quadratic curve from the arm's shooting point to the
// target that bends with the finger's movement and wobbles after each shot,
// calming down over time. Only produces points for its line renderer.
//
// Invariant: the wobble always comes to rest. Its speed (movingTime) falls to
// exactly 0 and no further, and its sideways swing shrinks with that speed,
// so a calmed rope lies on its bend, not frozen at some offset of the last
// phase; each shot starts the same wobble again from phase 0.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace wf {

class LineRenderer;

class LineSmooth : public Component {
public:
    // Designer-set.
    Vec3 whipHandle{0, 0, 0}; // curve start, world space
    float dividingOffset = 2; // 2 puts the control point's base at the midpoint
    Vec3 whipTip{0, 0, 0};    // curve end, world space
    int numSegments = 10;     // points drawn; at least 2
    Vec2 curveAmountVertical{0, 0}; // lower (x) and upper (y) limit of the vertical bend, metres
    float curveAmountX = 1;   // limit of the sideways bend either way, metres
    float curveLerp = 0;      // how fast the bend follows its target, per second
    float maxOscillation = 0; // wobble speed given at each shot, radians per second
    float ropeCalmingDelay = 0; // how fast the wobble speed falls, radians per second per second; above 0
    float movingTime = 0;     // current wobble speed, radians per second
    Ref<LineRenderer> lineRenderer;

    void Start() override;
    void Update() override;

    void SetStartPoint(const Vec3& p) { whipHandle = p; }
    void SetEndPoint(const Vec3& p) { whipTip = p; }
    void AdjustTheCurve(float xValue, float yValue);
    void ResetTheWhip();
    void ClampTheValues();
    void CalmDownTheRope();
    static Vec3 GetBezierPoint(const Vec3& start, const Vec3& control, const Vec3& end, float t);

    // Metres: the largest sideways swing of the wobble, at its full speed.
    static constexpr float WobbleAmplitude = 0.2f;

    const std::vector<Vec3>& GetPoints() const { return _whipPositions; }
    float GetCurveX() const { return _curCurveAmountX; }
    float GetCurveY() const { return _curCurveAmountY; }
    // Metres: the wobble's sideways part of the bend this frame.
    float GetWobble() const { return _wobble; }

private:
    void Allocate();
    // The calming rate in use: the designer's, or one that calms a shot in a
    // second when theirs would never calm it.
    float CalmingRate() const;

    std::vector<Vec3> _whipPositions;
    float _curCurveAmountX = 0, _curCurveAmountY = 0;
    float _curCurveAmountXTemp = 0, _curCurveAmountYTemp = 0;
    Vec3 _midPointVector{0, 0, 0};
    float _vibrationTime = 0;
    // The wobble speed the current wobble started from (radians per second);
    // the swing is full at it and nothing at 0.
    float _wobbleStartSpeed = 0;
    float _wobble = 0;
    bool _warnedCalming = false;
};

} // namespace wf
