#pragma once
// Turns SDL's events into the game's input and application state.
// Implements: mouse motion and buttons (left 0, right 1, middle 2), finger
// down / motion / up with SDL's 64-bit finger ids mapped to small reused ids,
// window focus gained / lost (Engine::SetFocus). Each touch counts once: the
// mouse events SDL makes of a finger (SDL_TOUCH_MOUSEID) and the finger
// events it makes of the mouse (SDL_MOUSE_TOUCHID) are dropped. Losing focus,
// minimising and going to the background lift every pointer.
// Does not implement: keyboard, wheel, pen, gamepads, multi-window, pausing
// (the app's life cycle decides that).
// The first finger down is the game's pointer; InputSystem ignores others
// for it while that finger stays down.
// SDL gives y from the top in window points; the game's screen is drawable
// pixels of its frame from the bottom, so positions are scaled, flipped and
// moved into the frame here (FrameFit::WindowToFrame).
#include <cstdint>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace wf {

class Engine;
class InputSystem;

class SdlInputTranslator {
public:
    SdlInputTranslator(InputSystem& input, Engine& engine, SDL_Window* window = nullptr);

    // Window whose size maps mouse points to drawable pixels; without one,
    // points are pixels and the screen is SetScreenSize's.
    void SetWindow(SDL_Window* window) { _window = window; }
    void SetScreenSize(int width, int height);
    // The game's frame inside the window's drawable, in pixels from the
    // bottom-left (FrameFit): positions are made relative to its corner, and
    // a point over the bars beside it lands outside the game's screen.
    void SetFrameOrigin(int x, int y) {
        _frameX = x;
        _frameY = y;
    }

    // True when the event was one of ours.
    bool HandleEvent(const SDL_Event& event);

private:
    void ToScreen(float x, float y, bool normalised, float& sx, float& sy) const;
    int FingerSlot(int64_t sdlFinger, bool create);
    void FreeFinger(int64_t sdlFinger);
    void LiftEverything();

    InputSystem& _input;
    Engine& _engine;
    SDL_Window* _window;
    int _width = 540, _height = 960;
    int _frameX = 0, _frameY = 0;
    std::vector<int64_t> _fingers; // SDL's id of each of our finger ids
    std::vector<bool> _used;       // whether that finger id is down now
};

} // namespace wf
