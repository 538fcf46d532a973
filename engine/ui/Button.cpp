#include "engine/ui/Button.h"

namespace wf {

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

} // namespace wf
