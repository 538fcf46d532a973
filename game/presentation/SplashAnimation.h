#pragma once
// The splash of a web thrown at the screen: the strand grows from the hand
// along its path, the web pops open where it lands, and the glass cracks
// under it. Animation events (or buttons) call PlayAnim and FillTheCracks;
// ClearTheSplash puts everything back to its hidden start.
//
// The strand's path is a spline through three points (start, middle, end, in
// the strand object's local space) drawn by a line clipped to the part of the
// path from its start to a growing fraction of its length.
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/rig/Spline.h"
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
    Ease easeType = Ease::OutQuad;
    float webThrowDelay = 0.35f; // seconds of the strand's growth
    Vec3 pathStart{0};
    Vec3 pathMiddle{0};
    Vec3 pathEnd{0};
    int pathPoints = 24; // points along the whole path

    void Awake() override;

    void PlayAnim();
    void FillTheCracks();
    void ClearTheSplash();

    // The point at fraction t (0 start .. 1 end) of the path's length.
    Vec3 PathPoint(float t) const;
    // Draws the path from its start to `fraction` of its length along t.
    void ClipThePath(float fraction);

private:
    // The path as the fields last gave it (rebuilt when they change).
    const Spline& Path() const;

    Vec3 _ogScale{1};
    mutable Spline _path;
    mutable Vec3 _builtFrom[3]{Vec3(NAN), Vec3(NAN), Vec3(NAN)};
};

} // namespace wf
