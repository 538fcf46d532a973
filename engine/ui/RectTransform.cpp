/*
 * Works out where an interface element lies from its anchors, pivot, position, size and parent's
 * rectangle. GetRect and GetParentRect recompute from the parent as it is now, while the screen
 * queries use the rectangle and matrix stored by the last ApplyLayout or ApplyCanvasLayout, so
 * layout has to run first, parents before children. _writtenLocal ties anchoredPosition to the
 * Transform: one that no longer matches it in x or y was moved from outside, and its position
 * wins.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace wf {
namespace {

// The rectangle an object offers its children, canvas units about its pivot.
UiRect RectOffered(const GameObject& object) {
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) return canvas->GetRect();
    if (const RectTransform* rect = object.GetComponent<RectTransform>()) return rect->GetRect();
    const Transform* parent = object.GetTransform().GetParent();
    return parent ? RectOffered(parent->GetGameObject()) : UiRect{};
}

// Builds the flat pose from the rotated, scaled X and Y axes with z dropped. A quarter turn about
// Z at scale 2 takes the point (1, 0) to position + (0, 2).
glm::mat3 PoseMatrix(const Transform& t, Vec2 position) {
    const Quat q = t.GetLocalRotation();
    const Vec3 s = t.GetLocalScale();
    const Vec3 ax = q * Vec3(s.x, 0, 0);
    const Vec3 ay = q * Vec3(0, s.y, 0);
    return glm::mat3(Vec3(ax.x, ax.y, 0), Vec3(ay.x, ay.y, 0), Vec3(position, 1));
}

Vec2 Apply(const glm::mat3& m, Vec2 p) { return Vec2(m * Vec3(p, 1)); }

} // namespace

RectTransform& RectTransform::CreateObject(std::string name, Transform* parent) {
    GameObject& object = GameObject::Create(std::move(name), parent);
    return object.AddComponent<RectTransform>();
}

RectTransform& RectTransform::Require(GameObject& object) {
    if (RectTransform* existing = object.GetComponent<RectTransform>()) return *existing;
    return object.AddComponent<RectTransform>();
}

UiRect RectTransform::GetParentRect() const {
    const Transform* parent = GetTransform().GetParent();
    return parent ? RectOffered(parent->GetGameObject()) : UiRect{};
}

// The anchors' spread is sampled at the pivot: anchors 0 to 1 and pivot 0.25 in a parent that
// starts at -100 and is 200 wide give -100 + 0.25 * 200 = -50.
Vec2 RectTransform::AnchorReference(const UiRect& parentRect) const {
    const Vec2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
    return parentRect.GetMin() + anchor * parentRect.GetSize();
}

// With anchors 0.5 apart, a parent 200 wide and sizeDelta 20, the width is 120; pivot 0.25 puts
// the left edge at -30 and the right at 90.
UiRect RectTransform::RectIn(const UiRect& parentRect) const {
    const Vec2 size = parentRect.GetSize() * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

UiRect RectTransform::GetRect() const {
    if (const Canvas* canvas = GetGameObject().GetComponent<Canvas>(); canvas && canvas->IsRootCanvas())
        return canvas->GetRect();
    return RectIn(GetParentRect());
}

Vec2 RectTransform::GetAnchoredPosition() const {
    const Vec3 local = GetTransform().GetLocalPosition();
    if (_written && (local.x != _writtenLocal.x || local.y != _writtenLocal.y))
        return Vec2(local) - AnchorReference(GetParentRect());
    return anchoredPosition;
}

Vec3 RectTransform::GetLocalPosition() const {
    const Vec3 local = GetTransform().GetLocalPosition();
    if (_written && (local.x != _writtenLocal.x || local.y != _writtenLocal.y)) return local;
    return Vec3(AnchorReference(GetParentRect()) + anchoredPosition, local.z);
}

void RectTransform::SetLocalPosition(const Vec3& position) {
    anchoredPosition = Vec2(position) - AnchorReference(GetParentRect());
    // Keep the Transform in step now, so the next layout does not mistake the
    // old value for a move made elsewhere.
    GetTransform().SetLocalPosition(position);
    _writtenLocal = position;
    _written = true;
}

Vec2 RectTransform::GetOffsetMin() const { return anchoredPosition - sizeDelta * pivot; }

Vec2 RectTransform::GetOffsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1, 1) - pivot); }

// Moves the lower-left corner and leaves the other: sizeDelta 100, pivot 0.5 and position 10 give
// offsets -40 and 60; a new minimum of -20 makes sizeDelta 80 and position 20, so the maximum
// stays 60.
void RectTransform::SetOffsetMin(Vec2 offset) {
    const Vec2 delta = offset - GetOffsetMin();
    sizeDelta -= delta;
    anchoredPosition += delta * (Vec2(1, 1) - pivot);
}

void RectTransform::SetOffsetMax(Vec2 offset) {
    const Vec2 delta = offset - GetOffsetMax();
    sizeDelta += delta;
    anchoredPosition += delta * pivot;
}

void RectTransform::Stretch(Vec2 offsetMin, Vec2 offsetMax) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    // Each setter keeps the other corner, so their order does not matter; offsets 10 and -10 end
    // in sizeDelta -20.
    SetOffsetMin(offsetMin);
    SetOffsetMax(offsetMax);
}

void RectTransform::ApplyLayout(const UiRect& parentRect, const glm::mat3& parentToScreen) {
    Transform& t = GetTransform();
    const Vec3 current = t.GetLocalPosition();
    const Vec2 reference = AnchorReference(parentRect);
    if (_written && (current.x != _writtenLocal.x || current.y != _writtenLocal.y))
        anchoredPosition = Vec2(current) - reference; // moved through the Transform
    const Vec3 local(reference + anchoredPosition, current.z);
    if (local != current) t.SetLocalPosition(local);
    _writtenLocal = local;
    _written = true;
    _rect = RectIn(parentRect);
    _toScreen = parentToScreen * PoseMatrix(t, Vec2(local));
}

void RectTransform::ApplyCanvasLayout(const UiRect& canvasRect, const glm::mat3& canvasToScreen) {
    _rect = canvasRect;
    _toScreen = canvasToScreen;
    // Forgets the last written position, so a Transform changed while this is a root canvas is not
    // taken for a move later.
    _written = false;
}

void RectTransform::GetScreenCorners(Vec2 (&corners)[4]) const {
    const Vec2 min = _rect.GetMin(), max = _rect.GetMax();
    corners[0] = Apply(_toScreen, min);
    corners[1] = Apply(_toScreen, {max.x, min.y});
    corners[2] = Apply(_toScreen, max);
    corners[3] = Apply(_toScreen, {min.x, max.y});
}

UiRect RectTransform::GetScreenRect() const {
    Vec2 c[4];
    GetScreenCorners(c);
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// A scale of about zero has no usable inverse, so the result is false and `local` stays untouched.
bool RectTransform::ScreenPointToLocal(Vec2 screenPoint, Vec2& local) const {
    const float det = glm::determinant(_toScreen);
    if (std::abs(det) < 1e-12f) return false;
    local = Apply(glm::inverse(_toScreen), screenPoint);
    return true;
}

// Tests in the element's own space, so a turned element is hit by its real shape and not its
// bounding box.
bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    Vec2 local;
    return ScreenPointToLocal(screenPoint, local) && _rect.Contains(local);
}

// The second column is the local y axis in pixels, so turning the element does not change its
// length.
float RectTransform::GetPixelScale() const { return glm::length(Vec2(_toScreen[1])); }

} // namespace wf
