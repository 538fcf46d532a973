#pragma once
// An on/off control: a click flips it (while interactable) and raises
// onValueChanged with the new state; `graphic` (a check mark, a lit knob) is
// drawn only while it is on.
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace wf {

class Toggle final : public Selectable, public IPointerClickHandler {
public:
    // ---- designer-set ----
    bool isOn = true;
    Ref<Graphic> graphic;

    UiEvent<bool> onValueChanged;

    bool GetIsOn() const { return isOn; }
    // Raises onValueChanged when the state changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(const PointerEventData& eventData) override;
    void OnEnable() override;

private:
    void ShowGraphic();
};

} // namespace wf
