#pragma once
// Implemented by a component that wants clicks: a press that began on its
// element (or a child) and ended over the same element.
#include "engine/ui/PointerEventData.h"

namespace wf {

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

} // namespace wf
