#pragma once
// Implemented by a component that wants the end of a press it took with
// OnPointerDown: the up goes to the same object wherever the pointer has moved
// since, so a press is always closed.
#include "engine/ui/PointerEventData.h"

namespace wf {

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

} // namespace wf
