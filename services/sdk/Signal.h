#pragma once
// The callbacks an outside SDK raises (an ad loaded, a revenue paid, the app
// coming back to the foreground). SDKs may raise them on any thread, so:
//   - Emit calls the slots connected when it began, in connection order;
//   - once Disconnect() has returned, the slot is never called again (it waits
//     for a call in flight on another thread; from inside the slot itself it
//     returns at once);
//   - a connection outliving its signal disconnects quietly.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace wf {

// Owns one connection; disconnects when destroyed or reassigned.
class SignalConnection {
public:
    SignalConnection() = default;
    explicit SignalConnection(std::function<void()> disconnect) : _disconnect(std::move(disconnect)) {}
    SignalConnection(SignalConnection&& other) noexcept : _disconnect(std::exchange(other._disconnect, {})) {}
    SignalConnection& operator=(SignalConnection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            _disconnect = std::exchange(other._disconnect, {});
        }
        return *this;
    }
    SignalConnection(const SignalConnection&) = delete;
    SignalConnection& operator=(const SignalConnection&) = delete;
    ~SignalConnection() { Disconnect(); }

    bool IsConnected() const { return static_cast<bool>(_disconnect); }
    void Disconnect() {
        if (auto d = std::exchange(_disconnect, {})) d();
    }

private:
    std::function<void()> _disconnect;
};

template <class... Args> class Signal {
public:
    using Slot = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] SignalConnection Connect(Slot slot) {
        auto entry = std::make_shared<Entry>();
        entry->slot = std::move(slot);
        uint64_t id;
        {
            std::lock_guard lock(_state->mutex);
            id = _state->nextId++;
            _state->entries.emplace_back(id, entry);
        }
        std::weak_ptr<State> weak = _state;
        return SignalConnection([weak, id, entry] {
            if (auto state = weak.lock()) {
                std::lock_guard lock(state->mutex);
                std::erase_if(state->entries, [id](const auto& e) { return e.first == id; });
            }
            std::lock_guard callLock(entry->callMutex);
            entry->connected = false;
        });
    }

    void Emit(Args... args) const {
        std::vector<std::shared_ptr<Entry>> snapshot;
        {
            std::lock_guard lock(_state->mutex);
            snapshot.reserve(_state->entries.size());
            for (const auto& e : _state->entries) snapshot.push_back(e.second);
        }
        for (const auto& entry : snapshot) {
            std::lock_guard callLock(entry->callMutex);
            if (entry->connected) entry->slot(args...);
        }
    }

    size_t ConnectionCount() const {
        std::lock_guard lock(_state->mutex);
        return _state->entries.size();
    }

private:
    struct Entry {
        // Held while the slot runs; recursive so a slot may disconnect itself.
        std::recursive_mutex callMutex;
        bool connected = true;
        Slot slot;
    };
    struct State {
        std::mutex mutex;
        uint64_t nextId = 1;
        std::vector<std::pair<uint64_t, std::shared_ptr<Entry>>> entries;
    };
    std::shared_ptr<State> _state = std::make_shared<State>();
};

} // namespace wf
