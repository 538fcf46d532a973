/*
 * Runs the click listeners, then the designer's calls, only while the button is interactable.
 */
#include "engine/ui/Button.h"

namespace wf {

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
    if (onClickEvent.HasCalls()) onClickEvent.Invoke();
}

} // namespace wf
