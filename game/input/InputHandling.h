#pragma once
// The input surface: an interface element laid over the play area that tells
// whether the current touch began on it. A touch that began on a button or a
// panel above it never reaches it, so the controller starts holds only for
// touches meant for the game.
// Invariant: IsHeldDown is true from the surface's pointer-down to its
// pointer-up (the interface sends the up to the element that took the down,
// wherever the finger is by then), and false while the surface is disabled.
#include "engine/core/Component.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace wf {

class InputHandling : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool IsHeldDown() const { return _isHeldDown; }

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    // A surface switched off mid-press never gets its up; it must not stay held.
    void OnDisable() override;

private:
    bool _isHeldDown = false;
};

} // namespace wf
