/*
 * Collects pointer events between frames and folds them into button, touch and pointer state once
 * per frame. OnFrameStart clears what lasted one frame, then hands the queue to Apply in order; an
 * event Apply refuses goes back into the queue for the next frame. Mouse and fingers share button
 * 0 and _position, and _primaryFinger decides which of them drives button 0. The getters just read
 * the latched result.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace wf {

void InputSystem::ReleaseAll() {
    // Button 0 is skipped while a finger drives it: that finger's Cancel, queued below, releases
    // the button through PrimaryUp.
    for (int b = 0; b < ButtonCount; ++b)
        if (_buttons[static_cast<size_t>(b)].held && !(b == 0 && _primaryFinger >= 0))
            Queue({PointerEventType::Up, -1, b, _position});
    for (const Touch& t : _touches)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            Queue({PointerEventType::Cancel, t.fingerId, 0, t.position});
}

void InputSystem::OnFrameStart() {
    for (Button& b : _buttons) b.down = b.up = false;
    _downThisFrame.fill(false);
    _fingersDownThisFrame.clear();
    _delta = {0, 0};
    // Ended and canceled touches stay readable for the frame they finished in and go here, before
    // new events, so a finger that lifted last frame can land again in this one.
    std::erase_if(_touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : _touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }

    // Events of a pointer that has to wait keep their order: everything after
    // the first one that waits waits too.
    std::vector<PointerEvent> later;
    std::array<bool, ButtonCount> buttonWaits{};
    std::vector<int> fingerWaits;
    for (const PointerEvent& e : _queue) {
        const bool isFinger = e.fingerId >= 0;
        // A mouse Move is exempt from waiting, so the pointer keeps moving while a button's Up is
        // held back. A later Down of that button must wait: applied first, it would be ignored
        // because the button is still held.
        const bool waits = isFinger ? std::find(fingerWaits.begin(), fingerWaits.end(), e.fingerId) != fingerWaits.end()
                                    : (e.type != PointerEventType::Move && e.button >= 0 && e.button < ButtonCount &&
                                       buttonWaits[static_cast<size_t>(e.button)]);
        if (waits || !Apply(e)) {
            later.push_back(e);
            if (isFinger) fingerWaits.push_back(e.fingerId);
            else if (e.button >= 0 && e.button < ButtonCount) buttonWaits[static_cast<size_t>(e.button)] = true;
        }
    }
    // Swapping the leftovers in bypasses Queue, so the observer does not hear them a second time.
    _queue.swap(later);
}

// The pointer aims into _touches and is good until a touch is added or erased. A touch that ended
// this frame is still found.
Touch* InputSystem::FindTouch(int fingerId) {
    for (Touch& t : _touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// Leaves _delta alone: a finger landing at (400, 300) after the pointer was last at (100, 100)
// does not read as a 300 pixel drag.
void InputSystem::PrimaryDown(const Vec2& p) {
    _buttons[0].held = _buttons[0].down = true;
    _downThisFrame[0] = true;
    _position = p;
}

void InputSystem::PrimaryUp(const Vec2& p) {
    // The last stretch before the lift counts as movement, so it is taken before _position is
    // overwritten.
    _delta += p - _position;
    _position = p;
    _buttons[0].held = false;
    _buttons[0].up = true;
}

// True means the event is used up, even if it was ignored; false is returned just for a release
// whose press was applied in this same latch.
bool InputSystem::Apply(const PointerEvent& e) {
    if (e.fingerId < 0) {
        // The mouse: continuous, so every event moves the pointer.
        const bool ownsButton0 = _primaryFinger < 0;
        // While a finger owns button 0, mouse presses and releases do not move the pointer, but
        // mouse motion does.
        if (e.type == PointerEventType::Move || ownsButton0) {
            _delta += e.position - _position;
            _position = e.position;
        }
        if (e.type == PointerEventType::Move) return true;
        if (e.button < 0 || e.button >= ButtonCount || (e.button == 0 && !ownsButton0)) return true;
        Button& b = _buttons[static_cast<size_t>(e.button)];
        if (e.type == PointerEventType::Down) {
            // A repeated Down must not raise the down flag again in the middle of a hold.
            if (b.held) return true;
            b.held = b.down = true;
            _downThisFrame[static_cast<size_t>(e.button)] = true;
            return true;
        }
        if (!b.held) return true;
        // Releasing now would clear held before game code saw a frame with it set. A mouse Cancel
        // takes this path like an Up.
        if (_downThisFrame[static_cast<size_t>(e.button)]) return false;
        b.held = false;
        b.up = true;
        return true;
    }

    Touch* t = FindTouch(e.fingerId);
    switch (e.type) {
    case PointerEventType::Down:
        if (t) return true;
        _touches.push_back({e.fingerId, e.position, {0, 0}, TouchPhase::Began});
        _fingersDownThisFrame.push_back(e.fingerId);
        // Ownership is decided at landing alone: a second finger stays a plain touch and is not
        // promoted when the first one lifts.
        if (_primaryFinger < 0 && !_buttons[0].held) {
            _primaryFinger = e.fingerId;
            PrimaryDown(e.position);
        }
        return true;
    case PointerEventType::Move: {
        if (!t) return true;
        const Vec2 d = e.position - t->position;
        // Moves add up within a frame: x going 10, 14, 20 gives 4 + 6 = 10.
        t->deltaPosition += d;
        t->position = e.position;
        // Began is kept, so a finger that lands and moves in one frame still shows its landing.
        if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
        if (e.fingerId == _primaryFinger) {
            _delta += d;
            _position = e.position;
        }
        return true;
    }
    case PointerEventType::Up:
    case PointerEventType::Cancel:
        if (!t) return true;
        if (std::find(_fingersDownThisFrame.begin(), _fingersDownThisFrame.end(), e.fingerId) != _fingersDownThisFrame.end())
            return false;
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        t->phase = e.type == PointerEventType::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        if (e.fingerId == _primaryFinger) {
            PrimaryUp(e.position);
            // Frees button 0 for the mouse or the next finger to land.
            _primaryFinger = -1;
        }
        return true;
    }
    return true;
}

bool InputSystem::GetMouseButtonDown(int button) const {
    return button >= 0 && button < ButtonCount && _buttons[static_cast<size_t>(button)].down;
}
bool InputSystem::GetMouseButton(int button) const {
    return button >= 0 && button < ButtonCount && _buttons[static_cast<size_t>(button)].held;
}
bool InputSystem::GetMouseButtonUp(int button) const {
    return button >= 0 && button < ButtonCount && _buttons[static_cast<size_t>(button)].up;
}

float InputSystem::GetAxis(std::string_view name) const {
    // 25 pixels to the right read as 2.5.
    if (name == "Mouse X") return _delta.x * MouseAxisScale;
    if (name == "Mouse Y") return _delta.y * MouseAxisScale;
    if (!_warnedAxis) {
        _warnedAxis = true;
        Log::Warning("input: no axis named \"", name, "\" (there are \"Mouse X\" and \"Mouse Y\"); it reads 0");
    }
    return 0;
}

Touch InputSystem::GetTouch(int index) const {
    // The index is a place in the touch list, not a finger id, and places shift as finished
    // touches are erased.
    if (index < 0 || index >= GetTouchCount()) {
        if (!_warnedTouch) {
            _warnedTouch = true;
            Log::Warning("input: touch ", index, " asked for with ", GetTouchCount(), " touches down");
        }
        return {};
    }
    return _touches[static_cast<size_t>(index)];
}

} // namespace wf
