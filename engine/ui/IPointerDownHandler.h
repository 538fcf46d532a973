#pragma once
// Implemented by a component that wants to know when the pointer goes down
// on its element: the top-most element under the pointer that catches input,
// or the nearest parent of it that has a down handler.
#include "engine/ui/PointerEventData.h"

namespace wf {

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

} // namespace wf
