#pragma once
// How the interface learns where the primary pointer (first touch, or the
// mouse) is. The input module's pointer state implements it; PointerFeed is a
// small one that anything can write to (the app's event loop before input
// lands, tests, autoplay).
//
// Contract: GetPointerState() is called once a frame from the UI system's
// frame start and must return that frame's latched state: edges (down, up)
// true only in the frame they happened, a press and release between two
// frames both reported in the next one (down handled first). A source that
// latches in its own system's frame start must be added to the engine before
// the UI system (UiSystem::SetPointerSource re-adds the UI system last), or
// latch on the first call of a frame, as PointerFeed does.
//
// The input module's InputSystem feeds it through a small adapter kept where
// both modules may be seen (the app), reading button 0:
//   PointerState GetPointerState() override {
//       return {input.GetMouseButtonDown(0), input.GetMouseButton(0), input.GetMouseButtonUp(0),
//               input.GetMousePosition(), true};
//   }
#include "engine/core/Math.h"

namespace wf {

struct PointerState {
    bool down = false; // went down this frame
    bool held = false; // is down now
    bool up = false;   // went up this frame
    // Screen pixels, origin at the bottom-left, y up (as everywhere in the engine).
    Vec2 position{0, 0};
    // false: no pointer at all (no touch on a touch screen); nothing is hovered.
    bool present = true;
};

class IPointerSource {
public:
    virtual ~IPointerSource() = default;
    virtual PointerState GetPointerState() = 0;
};

} // namespace wf
