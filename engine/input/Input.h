#pragma once
// What game code reads: the current engine's pointer and touch state, as
// latched at the start of this frame (see InputSystem for the rules).
// Buttons: 0 primary (left mouse or the first finger), 1 secondary (right),
// 2 middle. Positions are screen pixels, origin bottom-left, y up.
#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/Touch.h"

namespace wf {

class InputSystem;

class Input {
public:
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 GetMousePosition();
    // "Mouse X" / "Mouse Y": pointer movement this frame, pixels x 0.1, y up.
    static float GetAxis(std::string_view name);
    static int GetTouchCount();
    static Touch GetTouch(int index);
    static bool IsPaused();
    static InputSystem& GetSystem();
};

} // namespace wf
