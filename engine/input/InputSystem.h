#pragma once
// The pointer and touch state of one engine. Events (from SDL through
// SdlInputTranslator, or from tests and the autoplay through InputInjector)
// queue up between frames and are applied in order in OnFrameStart, so the
// whole frame's game code sees one consistent state, including events
// injected just before the frame.
//
// The primary pointer is mouse button 0 or the first finger down: it sets
// button 0's down / held / up and the pointer position. Screen positions are
// pixels, origin at the bottom-left, y up (as cameras take them).
// "Mouse X" / "Mouse Y" are the primary pointer's movement this frame in
// pixels times MouseAxisScale (0.1), y up; 0 on the frame it lands.
// A pointer that goes down and up between two frames is seen down in one
// frame and up in the next, so no tap is lost and every hold has a frame.
// Invariants: a button is never both held and up in one frame; each finger
// appears at most once in the touch list.
#include <array>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/input/Touch.h"

namespace wf {

enum class PointerEventType { Down, Move, Up, Cancel };

struct PointerEvent {
    PointerEventType type = PointerEventType::Move;
    int fingerId = -1;   // -1: the mouse; 0 and up: a finger
    int button = 0;      // mouse only: 0 left, 1 right, 2 middle
    Vec2 position{0, 0}; // screen pixels, bottom-up
};

class InputSystem final : public EngineSystem {
public:
    static constexpr float MouseAxisScale = 0.1f; // axis units per pixel of movement
    static constexpr int ButtonCount = 3;

    explicit InputSystem(Engine& engine) : _engine(engine) {}

    // Applied at the start of the next frame.
    void Queue(const PointerEvent& event) {
        _queue.push_back(event);
        if (_queueObserver) _queueObserver(event);
    }
    // Hears every event as it is queued, whoever queued it (a run's
    // recording). nullptr removes it.
    void SetQueueObserver(std::function<void(const PointerEvent&)> observer) { _queueObserver = std::move(observer); }
    // Lifts every held button and finger (at the next frame start): focus
    // lost or the app sent to the background must not leave a drag stuck.
    void ReleaseAll();
    void OnFrameStart() override;

    bool GetMouseButtonDown(int button) const;
    bool GetMouseButton(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vec2 GetMousePosition() const { return _position; }
    // Pixels moved this frame by the primary pointer.
    Vec2 GetMouseDelta() const { return _delta; }
    // "Mouse X", "Mouse Y"; other names are logged once and read 0.
    float GetAxis(std::string_view name) const;
    int GetTouchCount() const { return static_cast<int>(_touches.size()); }
    // Out of range: logged, and a default touch.
    Touch GetTouch(int index) const;
    const std::vector<Touch>& GetTouches() const { return _touches; }

    // The app's loop stops ticking while this is true.
    bool IsPaused() const { return _engine.GetApplication().paused; }
    bool IsFocused() const { return _engine.GetApplication().focused; }

private:
    struct Button {
        bool held = false, down = false, up = false;
    };
    // Returns false when the event must wait for the next frame.
    bool Apply(const PointerEvent& e);
    Touch* FindTouch(int fingerId);
    void PrimaryDown(const Vec2& p);
    void PrimaryUp(const Vec2& p);

    Engine& _engine;
    std::vector<PointerEvent> _queue;
    std::array<Button, ButtonCount> _buttons{};
    Vec2 _position{0, 0};
    Vec2 _delta{0, 0};
    std::vector<Touch> _touches;
    // What went down during this frame's latch (their ups wait a frame).
    std::array<bool, ButtonCount> _downThisFrame{};
    std::vector<int> _fingersDownThisFrame;
    int _primaryFinger = -1; // the finger acting as button 0, -1 none
    mutable bool _warnedAxis = false;
    mutable bool _warnedTouch = false;
    std::function<void(const PointerEvent&)> _queueObserver;
};

} // namespace wf
