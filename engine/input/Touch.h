#pragma once
// One finger on the screen as the game sees it this frame.
#include "engine/core/Math.h"

namespace wf {

enum class TouchPhase {
    Began,      // went down this frame
    Moved,      // moved this frame
    Stationary, // held without moving
    Ended,      // lifted this frame (gone next frame)
    Canceled    // taken away by the system this frame (focus lost, too many fingers)
};

struct Touch {
    int fingerId = 0;          // small, reused once lifted; 0 for the first finger down
    Vec2 position{0, 0};       // screen pixels, origin bottom-left, y up
    Vec2 deltaPosition{0, 0};  // pixels moved this frame
    TouchPhase phase = TouchPhase::Began;
};

} // namespace wf
