/*
 * Collects pointer events as pending edges and hands them out as one state per engine frame; the
 * first read in a frame takes the edges and later reads repeat them.
 */
#include "engine/ui/PointerFeed.h"

#include "engine/core/Time.h"

namespace wf {

void PointerFeed::Press(Vec2 position) {
    _position = position;
    _held = true;
    _pendingDown = true;
}

void PointerFeed::Move(Vec2 position) { _position = position; }

void PointerFeed::Release(Vec2 position) {
    _position = position;
    if (!_held && !_pendingDown) return; // an up without a down means nothing
    _held = false;
    _pendingUp = true;
}

PointerState PointerFeed::GetPointerState() {
    const uint64_t frame = Time::FrameCount();
    if (frame != _latchedFrame) {
        _latchedFrame = frame;
        _latched.down = _pendingDown;
        _latched.up = _pendingUp;
        _latched.held = _held;
        _latched.position = _position;
        _latched.present = _present;
        // Each edge is reported in one frame only; a whole tap between frames reads as down and
        // up, not held.
        _pendingDown = _pendingUp = false;
    }
    return _latched;
}

} // namespace wf
