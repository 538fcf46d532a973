#pragma once
// Small operations several parts of the game share: showing and hiding an
// interface group at once or with a fade, hanging a transform under a new
// parent with its local pose cleared, centring a rectangle, and giving a
// transform a chosen world scale.
#include "engine/core/Math.h"

namespace wf {

class CanvasGroup;
class RectTransform;
class Transform;

class ExtensionMethods {
public:
    static constexpr float FadeSeconds = 0.25f;
    static constexpr float CentreSeconds = 0.5f;
    static constexpr Vec2 HalfVector{0.5f, 0.5f};

    static void ShowCanvas(CanvasGroup& group);
    static void HideCanvas(CanvasGroup& group);
    // A hiding group stops taking input at once, before it has faded.
    static void SmoothShowCanvas(CanvasGroup& group);
    static void SmoothHideCanvas(CanvasGroup& group);
    static void ZeroOutThePosAndRot(Transform& transform, Transform* parent);
    static void CenterTheRect(RectTransform& rect);
    // An axis whose parents' scale is 0 cannot reach the target; it keeps
    // local scale 1 on that axis, with a warning.
    static void SetGlobalScale(Transform& transform, const Vec3& globalScale);

private:
    static void Fade(CanvasGroup& group, float target);
};

} // namespace wf
