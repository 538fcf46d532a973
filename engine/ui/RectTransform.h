#pragma once
// Where an interface element sits: a rectangle placed inside its parent's
// rectangle by anchors (fractions of the parent), a pivot (a fraction of its
// own rectangle), an anchored position and a size delta, as level designers
// know them. The parent is the nearest ancestor with a RectTransform, or the
// root canvas; plain objects in between pass their parent's rectangle through.
//
// The anchored position is the truth. Each layout writes the resulting local
// position (the pivot's place relative to the parent's pivot) into the
// object's Transform, so world-space code and transform tweens see it; a
// Transform moved by anything else is taken back as a new anchored position
// at the next layout. The Transform's Z rotation and X/Y scale turn and scale
// the element about its pivot.
//
// Tweens go through the getters and setters (anchors, anchored position,
// local position, size).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace wf {

class Transform;

class RectTransform final : public Component {
public:
    // ---- designer-set ----
    Vec2 anchorMin{0.5f, 0.5f};  // 0..1 of the parent's rectangle
    Vec2 anchorMax{0.5f, 0.5f};  // 0..1, >= anchorMin
    Vec2 pivot{0.5f, 0.5f};      // 0..1 of the own rectangle
    Vec2 anchoredPosition{0, 0}; // canvas units, from the anchors' reference point to the pivot
    Vec2 sizeDelta{100, 100};    // canvas units: the size, less what the anchors' spread gives

    // A new object with a RectTransform, under `parent` (nullptr: a root).
    static RectTransform& CreateObject(std::string name, Transform* parent = nullptr);
    // The object's RectTransform, added if it has none.
    static RectTransform& Require(GameObject& object);

    Vec2 GetAnchorMin() const { return anchorMin; }
    void SetAnchorMin(Vec2 v) { anchorMin = v; }
    Vec2 GetAnchorMax() const { return anchorMax; }
    void SetAnchorMax(Vec2 v) { anchorMax = v; }
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    Vec2 GetPivot() const { return pivot; }
    void SetPivot(Vec2 v) { pivot = v; }
    Vec2 GetAnchoredPosition() const;
    void SetAnchoredPosition(Vec2 v) { anchoredPosition = v; }
    Vec2 GetSizeDelta() const { return sizeDelta; }
    void SetSizeDelta(Vec2 v) { sizeDelta = v; }
    // Lower-left and upper-right corners relative to the anchors' corners.
    Vec2 GetOffsetMin() const;
    Vec2 GetOffsetMax() const;
    void SetOffsetMin(Vec2 offset);
    void SetOffsetMax(Vec2 offset);
    // Anchors on the parent's corners, edges inset by the offsets: fills the parent.
    void Stretch(Vec2 offsetMin = {0, 0}, Vec2 offsetMax = {0, 0});

    // The pivot relative to the parent's pivot, canvas units (z is kept as set).
    Vec3 GetLocalPosition() const;
    void SetLocalPosition(const Vec3& position);
    Vec2 GetSize() const { return GetRect().GetSize(); }

    // Own rectangle relative to the pivot, canvas units, from the parent as it is now.
    UiRect GetRect() const;
    UiRect GetParentRect() const;

    // ---- from the last layout ----
    // Own rectangle about the pivot, canvas units.
    const UiRect& GetLayoutRect() const { return _rect; }
    // Own rectangle's space (canvas units about the pivot) to screen pixels.
    const glm::mat3& GetLocalToScreen() const { return _toScreen; }
    // Lower-left, lower-right, upper-right, upper-left, in screen pixels.
    void GetScreenCorners(Vec2 (&corners)[4]) const;
    UiRect GetScreenRect() const; // their bounding box
    bool ContainsScreenPoint(Vec2 screenPoint) const;
    // false when the element is scaled to nothing.
    bool ScreenPointToLocal(Vec2 screenPoint, Vec2& local) const;
    // Screen pixels per canvas unit along the element's height.
    float GetPixelScale() const;

    // The UI system's layout pass: places this element in its parent.
    void ApplyLayout(const UiRect& parentRect, const glm::mat3& parentToScreen);
    // The same for a root canvas, whose rectangle the screen decides.
    void ApplyCanvasLayout(const UiRect& canvasRect, const glm::mat3& canvasToScreen);

private:
    Vec2 AnchorReference(const UiRect& parentRect) const;
    UiRect RectIn(const UiRect& parentRect) const;

    UiRect _rect;
    glm::mat3 _toScreen{1};
    Vec3 _writtenLocal{0, 0, 0}; // what the last layout wrote into the Transform
    bool _written = false;
};

} // namespace wf
