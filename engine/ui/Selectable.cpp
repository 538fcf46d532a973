/*
 * Reduces pointer and enable events to one held-press flag, which RefreshTint combines with
 * interactability to choose a tint.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiSystem.h"

namespace wf {

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::Resolve(GetGameObject()).interactable;
}

Graphic* Selectable::GetTargetGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetGameObject().GetComponent<Graphic>();
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (IsInteractable()) _pressed = true;
}

void Selectable::OnPointerUp(const PointerEventData&) { _pressed = false; }

void Selectable::OnEnable() { UiSystem::Get().Register(*this); }

void Selectable::OnDisable() {
    // Outside OnPointerUp only this clears the flag, so a control disabled mid-press would
    // otherwise come back still pressed.
    _pressed = false;
    if (Graphic* g = GetTargetGraphic()) g->SetControlTint(Color::White());
    if (Engine* engine = Engine::TryCurrent())
        if (UiSystem* ui = engine->FindSystem<UiSystem>()) ui->Unregister(*this);
}

void Selectable::RefreshTint() {
    Graphic* g = GetTargetGraphic();
    if (!g) return;
    // Disabled is tested first, so it hides a held press; the flag stays set, and the pressed tint
    // returns if the control becomes interactable before release.
    if (!IsInteractable()) g->SetControlTint(disabledColor);
    else if (_pressed) g->SetControlTint(pressedColor);
    else g->SetControlTint(normalColor);
}

} // namespace wf
