/*
 * Keeps the graphic's enabled state in step with isOn, updating it before listeners hear of a
 * change.
 */
#include "engine/ui/Toggle.h"

namespace wf {

void Toggle::SetIsOn(bool on) {
    if (isOn == on) {
        // isOn is public and may have been written directly, leaving the graphic out of step.
        ShowGraphic();
        return;
    }
    isOn = on;
    ShowGraphic();
    onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    ShowGraphic();
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

} // namespace wf
