#pragma once
// Routines: per-frame timed coroutines owned by a component.
//
//   Routine Blink() {
//       for (;;) { Toggle(); co_await WaitForSeconds{0.5f}; }
//   }
//   StartRoutine(Blink(), "Blink");
//
// A routine runs synchronously up to its first wait when started. Awaiting
// another Routine runs it to its end before the caller goes on.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace wf {

// Resume in the next frame, after Update.
struct NextFrame {};
// Resume after this many seconds of game time (scaled).
struct WaitForSeconds {
    float seconds;
};
// Resume after this many seconds of real time (unscaled, still while paused).
struct WaitForSecondsRealtime {
    float seconds;
};
// Resume at the end of this frame, after rendering.
struct EndOfFrame {};

enum class RoutineWait : uint8_t { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Child };

class Routine {
public:
    struct promise_type {
        RoutineWait wait = RoutineWait::None;
        double until = 0;          // seconds on the scaled or unscaled clock
        uint64_t yieldFrame = 0;   // frame in which it last waited
        bool yieldedAtEnd = false; // waited during the end-of-frame pass
        std::coroutine_handle<promise_type> child;
        std::coroutine_handle<promise_type> parent;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(EndOfFrame);
        std::suspend_always await_transform(Routine child);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    ~Routine() {
        if (_handle) _handle.destroy();
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    bool IsValid() const { return static_cast<bool>(_handle); }
    Handle Release() { return std::exchange(_handle, {}); }

private:
    explicit Routine(Handle h) : _handle(h) {}
    Handle _handle;
};

// Identifies a started routine; stays valid (reading as not running) after it ends.
struct RoutineHandle {
    uint64_t id = 0;
    bool IsValid() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

} // namespace wf
