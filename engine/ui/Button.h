#pragma once
// A control that raises onClick when clicked (a press that begins and ends
// on it) while it is interactable. A button in a group that is not
// interactable still catches the pointer if the group blocks; it just does
// not click.
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/reflect/DesignerEvent.h"
#include "engine/ui/UiEvent.h"

namespace wf {

class Button final : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;
    // Designer-set: the calls level data binds to a click, run after onClick.
    DesignerEvent onClickEvent;

    void OnPointerClick(const PointerEventData& eventData) override;
    // Clicks it from code (autoplay, keys), under the same rule.
    void Press();
};

} // namespace wf
