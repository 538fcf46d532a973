/*
 * Changes interface groups, transforms and rectangles, either at once or through tweens. The two
 * Smooth calls share Fade, which switches input immediately and animates only alpha. Fade and
 * CenterTheRect first kill the tweens of their object, so two calls in a row do not leave rival
 * tweens writing the same value.
 */
#include "game/core/ExtensionMethods.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace wf {

void ExtensionMethods::ShowCanvas(CanvasGroup& group) {
    group.alpha = 1;
    group.interactable = true;
    group.blocksRaycasts = true;
}

void ExtensionMethods::HideCanvas(CanvasGroup& group) {
    group.alpha = 0;
    group.interactable = false;
    group.blocksRaycasts = false;
}

void ExtensionMethods::Fade(CanvasGroup& group, float target) {
    // Whatever fade was running, this one decides: no flicker back.
    Tweens::Kill(group);
    const bool showing = target > 0.5f;
    group.interactable = showing;
    group.blocksRaycasts = showing;
    CanvasGroup* g = &group;
    Tweens::To(Ref<Object>(&group), [g] { return g->GetAlpha(); }, [g](float a) { g->SetAlpha(a); }, target,
               FadeSeconds);
}

void ExtensionMethods::SmoothShowCanvas(CanvasGroup& group) { Fade(group, 1); }
void ExtensionMethods::SmoothHideCanvas(CanvasGroup& group) { Fade(group, 0); }

void ExtensionMethods::ZeroOutThePosAndRot(Transform& transform, Transform* parent) {
    transform.SetParent(parent, true);
    // Comes after SetParent, so the zeros are relative to the new parent.
    transform.SetLocalPosition({0, 0, 0});
    transform.SetLocalEulerAngles({0, 0, 0});
}

void ExtensionMethods::CenterTheRect(RectTransform& rect) {
    Tweens::Kill(rect);
    RectTransform* r = &rect;
    const Ref<Object> target(&rect);
    // All three tweens share one duration and a linear ease, so anchors and position arrive
    // together.
    Tweens::To(target, [r] { return r->GetAnchorMax(); }, [r](Vec2 v) { r->SetAnchorMax(v); }, HalfVector, CentreSeconds)
        .SetEase(Ease::Linear);
    Tweens::To(target, [r] { return r->GetAnchorMin(); }, [r](Vec2 v) { r->SetAnchorMin(v); }, HalfVector, CentreSeconds)
        .SetEase(Ease::Linear);
    Tweens::To(target, [r] { return r->GetLocalPosition(); }, [r](Vec3 v) { r->SetLocalPosition(v); }, Vec3{0, 0, 0},
               CentreSeconds)
        .SetEase(Ease::Linear);
}

void ExtensionMethods::SetGlobalScale(Transform& transform, const Vec3& s) {
    // With local scale 1, the lossy scale read next is the parents' share alone. For parents at 2
    // and a wanted 3, local becomes 3 / 2 = 1.5.
    transform.SetLocalScale({1, 1, 1});
    const Vec3 w = transform.GetLossyScale();
    Vec3 local{1, 1, 1};
    bool unreachable = false;
    for (int i = 0; i < 3; ++i) {
        // The absolute value lets a mirrored parent through: at -2, a wanted 3 gives -1.5.
        if (std::abs(w[i]) > 1e-8f) local[i] = s[i] / w[i];
        else unreachable = true;
    }
    if (unreachable)
        Log::Warning(transform.GetGameObject().GetName(),
                     ": SetGlobalScale: a parent's scale is 0 on some axis; that axis keeps local scale 1");
    transform.SetLocalScale(local);
}

} // namespace wf
