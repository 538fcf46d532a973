#pragma once
// Base of the controls the player presses (Button, Toggle). A control reacts
// only while it is interactable: its own switch on, every canvas group above
// it interactable, and the component active and enabled. It shows its state
// by tinting its target graphic: pressed while a press it took is held,
// disabled while it is not interactable.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace wf {

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    // ---- designer-set ----
    bool interactable = true;
    Ref<Graphic> targetGraphic; // tinted by state; none: the graphic on this object
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool IsInteractable() const;
    void SetInteractable(bool on) { interactable = on; }
    // A press this control took is still held.
    bool IsPressed() const { return _pressed; }
    Graphic* GetTargetGraphic() const;

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

    // Sets the target graphic's tint from the state; the UI system calls it
    // before drawing.
    void RefreshTint();

private:
    bool _pressed = false;
};

} // namespace wf
