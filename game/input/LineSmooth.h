#pragma once
// The web as drawn: a quadratic curve from the arm's shooting point to the
// target that bends with the finger's movement and wobbles after each shot,
// calming down over time. Only produces points for its line renderer.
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
    float ropeCalmingDelay = 0; // how fast the wobble speed falls, per second
    float movingTime = 0;     // current wobble speed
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

    const std::vector<Vec3>& GetPoints() const { return _whipPositions; }
    float GetCurveX() const { return _curCurveAmountX; }
    float GetCurveY() const { return _curCurveAmountY; }

private:
    void Allocate();

    std::vector<Vec3> _whipPositions;
    float _curCurveAmountX = 0, _curCurveAmountY = 0;
    float _curCurveAmountXTemp = 0, _curCurveAmountYTemp = 0;
    Vec3 _midPointVector{0, 0, 0};
    float _vibrationTime = 0;
};

} // namespace wf
