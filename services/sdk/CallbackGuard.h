#pragma once
// Lets SDK callbacks from any thread reach a component that may be destroyed
// meanwhile. The owner holds the guard; callbacks hold only a weak reference
// and run one at a time, under the guard's lock, and only while the owner is
// alive. The owner takes the same lock (Lock()) around its own field access,
// so the fields that callbacks write are never raced. Close() (or the
// destructor) waits for a callback in flight and then cuts them all off.
//
// A signal's Disconnect waits for a call in flight, and that call may be
// waiting for this guard's lock: so connections are never dropped under the
// lock. Retire() hands them to the game thread's queue, which drops them
// next frame with no lock held.
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/MainThread.h"
#include "services/sdk/Signal.h"

namespace wf {

template <class Owner> class CallbackGuard {
public:
    explicit CallbackGuard(Owner* owner) : _state(std::make_shared<State>()) { _state->owner = owner; }
    ~CallbackGuard() { Close(); }
    CallbackGuard(const CallbackGuard&) = delete;
    CallbackGuard& operator=(const CallbackGuard&) = delete;

    void Close() {
        std::lock_guard lock(_state->mutex);
        _state->owner = nullptr;
    }
    // Recursive: a handler may call the owner's locking operations.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> Lock() const {
        return std::unique_lock<std::recursive_mutex>(_state->mutex);
    }

    // A callable that runs handler(owner, args...) under the lock while the
    // owner lives, and does nothing afterwards.
    template <class Handler> auto Bind(Handler handler) const {
        std::weak_ptr<State> weak = _state;
        return [weak, handler = std::move(handler)](auto&&... args) {
            auto state = weak.lock();
            if (!state) return;
            std::lock_guard lock(state->mutex);
            if (state->owner) handler(*state->owner, std::forward<decltype(args)>(args)...);
        };
    }

    static void Retire(std::vector<SignalConnection>&& connections) {
        if (connections.empty()) return;
        auto bin = std::make_shared<std::vector<SignalConnection>>(std::move(connections));
        connections.clear();
        MainThread::Post([bin] { bin->clear(); });
    }

private:
    struct State {
        std::recursive_mutex mutex;
        Owner* owner = nullptr;
    };
    std::shared_ptr<State> _state;
};

} // namespace wf
