#pragma once
// The splash of a web thrown at the screen: the strand grows from the hand
// along its path, the web pops open where it lands, and the glass cracks
// under it. Animation events (or buttons) call PlayAnim and FillTheCracks;
// ClearTheSplash puts everything back to its hidden start.
//
// The strand's path is a quadratic curve (start, control, end, in the strand
// object's local space) drawn by a line clipped to the part of the curve from
// its start to a growing fraction.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace wf {

class LineRenderer;
class Transform;
class UiImage;

class SplashAnimation : public Component {
public:
    static constexpr float PopSeconds = 0.15f;
    static constexpr float CrackSeconds = 0.15f;

    // Designer-set.
    Ref<LineRenderer> webPath;
    Ref<Transform> webObj;
    Ref<UiImage> crackImage;
    Ease easeType = Ease::OutQuad; // not yet read from scene data: the Ease enumeration has no level-data registration
    float webThrowDelay = 0.35f; // seconds of the strand's growth
    Vec3 pathStart{0};
    Vec3 pathControl{0};
    Vec3 pathEnd{0};
    int pathPoints = 24; // points along the whole curve

    void Awake() override;

    void PlayAnim();
    void FillTheCracks();
    void ClearTheSplash();

    // The point of the path at t (0 start .. 1 end).
    Vec3 PathPoint(float t) const;
    // Draws the path from its start to `fraction` of its length along t.
    void ClipThePath(float fraction);

private:
    Vec3 _ogScale{1};
};

} // namespace wf
