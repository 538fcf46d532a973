#pragma once
// A pointer source fed by calls: Press, Move and Release as events arrive
// (from SDL's event loop, a test, an autoplay script), read by the UI as one
// latched state per engine frame. Edges wait for the next frame's read, so a
// tap that starts and ends between two frames still reaches the UI as a down
// and an up in that frame.
#include <cstdint>

#include "engine/ui/IPointerSource.h"

namespace wf {

class PointerFeed final : public IPointerSource {
public:
    void Press(Vec2 position);
    void Move(Vec2 position);
    void Release(Vec2 position);
    // The pointer left the screen (a touch ended, the mouse left the window).
    void SetPresent(bool present) { _present = present; }

    // Latches on the first call of each engine frame.
    PointerState GetPointerState() override;

private:
    Vec2 _position{0, 0};
    bool _held = false;
    bool _pendingDown = false;
    bool _pendingUp = false;
    bool _present = true;
    PointerState _latched;
    uint64_t _latchedFrame = UINT64_MAX;
};

} // namespace wf
