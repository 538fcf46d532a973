#pragma once
// Base of everything the interface draws (UiImage, Text): a colour, whether
// the element catches the pointer, and the geometry it adds to the frame's
// draw list inside its RectTransform (added with the component if missing).
// What is drawn is color x the tint of the control that owns it (a pressed or
// disabled button) x the opacity of the canvas groups above it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace wf {

class RectTransform;
class UiDrawList;

class Graphic : public Component {
public:
    // ---- designer-set ----
    Color color = Color::White();
    bool raycastTarget = true; // catches the pointer (where its groups let it)

    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    RectTransform& GetRectTransform() const;

    void Awake() override;

    // A control's state colour, multiplied in (Selectable sets it).
    void SetControlTint(Color tint) { _controlTint = tint; }
    Color GetControlTint() const { return _controlTint; }

    // Adds this element's triangles; `opacity` is the product of the canvas
    // groups' alphas. Called by the UI system after layout.
    void Draw(UiDrawList& list, float opacity);

protected:
    // `tinted` is color x control tint x opacity.
    virtual void BuildGeometry(UiDrawList& list, const RectTransform& rect, Color tinted) = 0;

private:
    Color _controlTint = Color::White();
};

} // namespace wf
