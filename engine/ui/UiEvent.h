#pragma once
// A list of callbacks raised by an interface control (a button's click, a
// toggle's change). Listeners run in the order added; one added or removed
// while the event is being raised takes effect from the next raise.
// Level data will bind designer events to these once the type registry can.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace wf {

template <class... Args> class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    using Handle = uint64_t;

    Handle AddListener(Listener listener) {
        _listeners.push_back({++_lastHandle, std::move(listener)});
        return _lastHandle;
    }
    void RemoveListener(Handle handle) { std::erase_if(_listeners, [&](const Entry& e) { return e.handle == handle; }); }
    void RemoveAllListeners() { _listeners.clear(); }
    size_t GetListenerCount() const { return _listeners.size(); }

    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = _listeners;
        for (const Entry& e : snapshot) e.listener(args...);
    }

private:
    struct Entry {
        Handle handle;
        Listener listener;
    };
    std::vector<Entry> _listeners;
    Handle _lastHandle = 0;
};

} // namespace wf
