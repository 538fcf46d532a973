#pragma once
// What a pointer notification carries to an element.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace wf {

class GameObject;

struct PointerEventData {
    Vec2 position{0, 0};      // screen pixels, bottom-up, now
    Vec2 pressPosition{0, 0}; // where the press began
    // The element the pointer is over now (the top-most one that catches it),
    // and the object that took the press; either may be empty.
    Ref<GameObject> target;
    Ref<GameObject> pressTarget;
};

} // namespace wf
