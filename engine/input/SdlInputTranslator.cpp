/*
 * Translates SDL mouse, finger, window and app events into PointerEvents for an InputSystem and
 * focus changes for the engine. HandleEvent is the entry: it drops the duplicates SDL makes
 * between mouse and touch, converts positions through ToScreen and swaps SDL's finger ids for
 * small slot numbers. Losing focus, minimizing or going to the background lifts everything, since
 * the matching releases may not arrive.
 */
#include "engine/input/SdlInputTranslator.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"

namespace wf {

SdlInputTranslator::SdlInputTranslator(InputSystem& input, Engine& engine, SDL_Window* window)
    : _input(input), _engine(engine), _window(window) {}

void SdlInputTranslator::SetScreenSize(int width, int height) {
    // A size of zero or less keeps the previous value. ToScreen falls back on these when there is
    // no window or it reports no size.
    if (width > 0) _width = width;
    if (height > 0) _height = height;
}

// Mouse input comes in window points and finger input as 0..1 of the window, both with y down; the
// result is in drawable pixels with y up. With an 800x600 window and a 1600x1200 drawable, a mouse
// at (200, 150) gives 200 * 1600 / 800 = 400 and (600 - 150) * 1200 / 600 = 900, and a finger at
// (0.25, 0.25) gives the same point, before the frame offset.
void SdlInputTranslator::ToScreen(float x, float y, bool normalised, float& sx, float& sy) const {
    float pointsW = static_cast<float>(_width), pointsH = static_cast<float>(_height);
    float pixelsW = pointsW, pixelsH = pointsH;
    if (_window) {
        int w = 0, h = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(_window, &w, &h);
        SDL_GL_GetDrawableSize(_window, &dw, &dh);
        // Taking a zero size would make the mouse branch below divide by zero.
        if (w > 0 && h > 0) {
            pointsW = static_cast<float>(w);
            pointsH = static_cast<float>(h);
            pixelsW = dw > 0 ? static_cast<float>(dw) : pointsW;
            pixelsH = dh > 0 ? static_cast<float>(dh) : pointsH;
        }
    }
    if (normalised) {
        sx = x * pixelsW;
        sy = (1 - y) * pixelsH;
    } else {
        sx = x * pixelsW / pointsW;
        sy = (pointsH - y) * pixelsH / pointsH;
    }
    // Moves the origin to the frame's corner, so points left of it or below it come out negative.
    sx -= static_cast<float>(_frameX);
    sy -= static_cast<float>(_frameY);
}

// Returns the slot of a finger, or -1 if it has none and create is false. _fingers and _used run
// in parallel and must grow together. The lowest free slot is reused: with fingers in slots 0 and
// 1, lifting the first lets the next one to land take 0.
int SdlInputTranslator::FingerSlot(int64_t finger, bool create) {
    for (size_t i = 0; i < _fingers.size(); ++i)
        if (_used[i] && _fingers[i] == finger) return static_cast<int>(i);
    if (!create) return -1;
    for (size_t i = 0; i < _fingers.size(); ++i)
        if (!_used[i]) {
            _fingers[i] = finger;
            _used[i] = true;
            return static_cast<int>(i);
        }
    _fingers.push_back(finger);
    _used.push_back(true);
    return static_cast<int>(_fingers.size() - 1);
}

void SdlInputTranslator::FreeFinger(int64_t finger) {
    const int slot = FingerSlot(finger, false);
    if (slot >= 0) _used[static_cast<size_t>(slot)] = false;
}

// Motion of a finger still on the glass is dropped as well from here on, until it lands again and
// gets a new slot.
void SdlInputTranslator::LiftEverything() {
    _input.ReleaseAll();
    // The fingers' own lifts, if the platform still sends them, come too late to count.
    std::fill(_used.begin(), _used.end(), false);
}

// True means the event belonged to input or focus, even when it was dropped; false leaves it to
// the caller.
bool SdlInputTranslator::HandleEvent(const SDL_Event& e) {
    float x = 0, y = 0;
    switch (e.type) {
    case SDL_MOUSEMOTION:
        // SDL also reports touches as a made-up mouse; the finger events carry them already, and
        // taking both would apply one touch twice.
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
        ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), false, x, y);
        _input.Queue({PointerEventType::Move, -1, 0, {x, y}});
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return true;
        int button = -1;
        if (e.button.button == SDL_BUTTON_LEFT) button = 0;
        else if (e.button.button == SDL_BUTTON_RIGHT) button = 1;
        else if (e.button.button == SDL_BUTTON_MIDDLE) button = 2;
        // Extra mouse buttons are swallowed here, as InputSystem has no place for them.
        if (button < 0) return true;
        ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), false, x, y);
        _input.Queue({e.type == SDL_MOUSEBUTTONDOWN ? PointerEventType::Down : PointerEventType::Up, -1, button, {x, y}});
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // The mouse's copy of itself as a touch (SDL_HINT_MOUSE_TOUCH_EVENTS,
        // on by default on phones): the mouse events already carry it.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
        ToScreen(e.tfinger.x, e.tfinger.y, true, x, y);
        const int64_t finger = static_cast<int64_t>(e.tfinger.fingerId);
        // Just a landing may claim a slot, so stray motion cannot create a finger.
        const int slot = FingerSlot(finger, e.type == SDL_FINGERDOWN);
        if (slot < 0) return true; // motion or lift of a finger we never saw land
        const PointerEventType type = e.type == SDL_FINGERDOWN ? PointerEventType::Down
                                      : e.type == SDL_FINGERUP ? PointerEventType::Up
                                                               : PointerEventType::Move;
        _input.Queue({type, slot, 0, {x, y}});
        if (e.type == SDL_FINGERUP) FreeFinger(finger);
        return true;
    }
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: _engine.SetFocus(true); return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            LiftEverything();
            _engine.SetFocus(false);
            return true;
        case SDL_WINDOWEVENT_MINIMIZED: LiftEverything(); return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED: SetScreenSize(e.window.data1, e.window.data2); return true;
        default: return false;
        }
    // The finger is not there when the app comes back; whether the game
    // pauses is the app's life cycle's business.
    case SDL_APP_WILLENTERBACKGROUND: LiftEverything(); return true;
    default: return false;
    }
}

} // namespace wf
