#pragma once
// Drives the input of an engine from code: tests and the autoplay press,
// move and release the pointer at screen positions (pixels, bottom-left
// origin, y up). What is injected before a frame is what that frame's game
// code sees; injected during a frame, it shows in the next one.
// The Pointer* calls act as the first finger (touch 0 and button 0 at once,
// as on the phone); the Mouse* calls act as a desktop mouse.
#include "engine/core/Math.h"

namespace wf {

class InputSystem;

class InputInjector {
public:
    InputInjector(); // the current engine's input
    explicit InputInjector(InputSystem& system) : _system(&system) {}

    void PointerDown(Vec2 screen);
    void PointerMove(Vec2 screen);
    void PointerUp(Vec2 screen);
    void PointerUp();
    // Down before the next frame, up before the one after.
    void Tap(Vec2 screen);

    void TouchDown(int fingerId, Vec2 screen);
    void TouchMove(int fingerId, Vec2 screen);
    void TouchUp(int fingerId, Vec2 screen);
    void TouchCancel(int fingerId);

    void MouseMove(Vec2 screen);
    void MouseDown(int button, Vec2 screen);
    void MouseUp(int button, Vec2 screen);
    // The secondary (right) button pressed and released.
    void SecondaryClick(Vec2 screen);

    Vec2 GetLastPointer() const { return _last; }

private:
    InputSystem* _system;
    Vec2 _last{0, 0};
};

} // namespace wf
