/*
 * Turns scripted gestures into PointerEvents on one InputSystem's queue, so the pointer state
 * changes at that system's next OnFrameStart and not in the call. Pointer calls pass through the
 * touch calls as finger 0, while mouse calls carry finger id -1 and leave _last alone.
 */
#include "engine/input/InputInjector.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"

namespace wf {

// Binds to the engine current now; a later change of engine does not redirect this injector.
InputInjector::InputInjector() : _system(&Engine::Current().GetSystem<InputSystem>()) {}

void InputInjector::PointerDown(Vec2 p) { TouchDown(0, p); }
void InputInjector::PointerMove(Vec2 p) { TouchMove(0, p); }
void InputInjector::PointerUp(Vec2 p) { TouchUp(0, p); }
void InputInjector::PointerUp() { TouchUp(0, _last); }

// Both events enter the queue together; InputSystem holds the lift back one frame because the
// finger landed in the same latch.
void InputInjector::Tap(Vec2 p) {
    PointerDown(p);
    PointerUp(p);
}

void InputInjector::TouchDown(int finger, Vec2 p) {
    _last = p;
    _system->Queue({PointerEventType::Down, finger, 0, p});
}
void InputInjector::TouchMove(int finger, Vec2 p) {
    _last = p;
    _system->Queue({PointerEventType::Move, finger, 0, p});
}
void InputInjector::TouchUp(int finger, Vec2 p) {
    _last = p;
    _system->Queue({PointerEventType::Up, finger, 0, p});
}
void InputInjector::TouchCancel(int finger) { _system->Queue({PointerEventType::Cancel, finger, 0, _last}); }

void InputInjector::MouseMove(Vec2 p) { _system->Queue({PointerEventType::Move, -1, 0, p}); }
void InputInjector::MouseDown(int button, Vec2 p) { _system->Queue({PointerEventType::Down, -1, button, p}); }
void InputInjector::MouseUp(int button, Vec2 p) { _system->Queue({PointerEventType::Up, -1, button, p}); }
void InputInjector::SecondaryClick(Vec2 p) {
    MouseDown(1, p);
    MouseUp(1, p);
}

} // namespace wf
