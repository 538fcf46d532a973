#pragma once
// The process-wide publish/subscribe hub of the game. Senders and listeners
// only know the event. A listener is a receiver object plus one of its member
// functions; two listeners are equal when both match, so a component removes
// what it registered by building the same listener again.
//
// Invariants: a Send calls exactly the listeners registered when it began, in
// registration order (changes made during it apply from the next Send); a
// listener whose receiver is destroyed is skipped, never called.
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Object.h"
#include "game/core/Enums.h"

namespace wf {

class PuppetHandler;
class LevelConfiguration;
class Transform;

// Readable form of an event's arguments for the trace file.
std::string EventArgText(bool v);
std::string EventArgText(int v);
std::string EventArgText(GameState v);
std::string EventArgText(Enums::PanelType v);
std::string EventArgText(const Object* v);
// How the trace names a pointer argument of type T. The game types that travel
// on the bus are defined above this module (a sender may not even see their
// definition), so each names itself here from its own .cpp file.
template <class T> inline std::string (*EventArgDescriber)(const T*) = nullptr;
template <class T> std::string EventArgText(T* v) {
    if (!v) return "null";
    if (EventArgDescriber<std::remove_cv_t<T>>) return EventArgDescriber<std::remove_cv_t<T>>(v);
    return "object";
}

class GameEvents {
public:
    // Sees every Send (event name, arguments as text) when set; free when not.
    using SendObserver = std::function<void(std::string_view event, const std::string& args)>;
    static void SetSendObserver(SendObserver observer);
    static bool HasSendObserver();
    static void NotifySend(std::string_view event, const std::string& args);

    template <class... Args> class Listener {
    public:
        Listener() = default;
        template <class T> Listener(T* receiver, void (T::*method)(Args...)) {
            static_assert(std::is_base_of_v<Object, T>, "listeners are engine objects, so a destroyed one is skipped");
            static_assert(sizeof(method) <= sizeof(_methodKey), "member pointer too large");
            WF_ASSERT(receiver && method, "a listener needs a receiver and a member function");
            _receiver = Ref<Object>(static_cast<Object*>(receiver));
            _receiverKey = receiver;
            _type = &typeid(T);
            std::memcpy(_methodKey.data(), &method, sizeof(method));
            _call = [receiver, method](Args... args) { (receiver->*method)(args...); };
        }
        bool IsAlive() const { return static_cast<bool>(_receiver); }
        void Call(Args... args) const { _call(args...); }
        friend bool operator==(const Listener& a, const Listener& b) {
            return a._receiverKey == b._receiverKey && a._type == b._type && a._methodKey == b._methodKey;
        }

    private:
        Ref<Object> _receiver;
        const void* _receiverKey = nullptr;
        const std::type_info* _type = nullptr;
        std::array<unsigned char, 2 * sizeof(void*)> _methodKey{};
        std::function<void(Args...)> _call;
    };

    template <class... Args> class Event {
    public:
        explicit Event(const char* name) : _name(name) {}
        Event(const Event&) = delete;
        Event& operator=(const Event&) = delete;

        // No duplicate check: listening twice means being called twice.
        void Listen(const Listener<Args...>& listener) { _listeners.push_back(listener); }
        // Removes every registration equal to the listener.
        void Remove(const Listener<Args...>& listener) { std::erase(_listeners, listener); }
        void Send(Args... args) {
            if (HasSendObserver()) NotifySend(_name, ArgsText(args...));
            if (_listeners.empty()) return;
            const std::vector<Listener<Args...>> snapshot = _listeners;
            for (const auto& l : snapshot)
                if (l.IsAlive()) l.Call(args...);
        }
        size_t ListenerCount() const { return _listeners.size(); }
        const char* GetName() const { return _name; }

    private:
        static std::string ArgsText() { return {}; }
        template <class A, class... Rest> static std::string ArgsText(const A& a, const Rest&... rest) {
            std::string text = EventArgText(a);
            ((text += ", " + EventArgText(rest)), ...);
            return text;
        }
        const char* _name;
        std::vector<Listener<Args...>> _listeners;
    };

    // A subscription held as an object: Enable(true) listens, Enable(false) removes.
    class Action {
    public:
        virtual ~Action() = default;
        virtual void Enable(bool enabled) = 0;
        void SetEnabled(bool enabled) { Enable(enabled); }
    };
    template <class... Args> class ActionOf : public Action {
    public:
        ActionOf(Event<Args...>& event, Listener<Args...> listener) : _event(event), _listener(std::move(listener)) {}
        void Enable(bool enabled) override {
            if (enabled) _event.Listen(_listener);
            else _event.Remove(_listener);
        }

    private:
        Event<Args...>& _event;
        Listener<Args...> _listener;
    };
    using ActionNoArgs = ActionOf<>;

    static Event<PuppetHandler*> BrokeARagDoll;
    static Event<bool> OnStartInput;
    static Event<GameState> GameStateChanged;
    static Event<> KilledAllPuppet;
    static Event<LevelConfiguration*> OnUpdateLevelConfigs;
    static Event<bool, Transform*> GrabATargetEvent;
    static Event<PuppetHandler*, bool> StartDragEvent;
    static Event<> OnEndTheInput;
    static Event<> AdjustTheSettings;
    static Event<Enums::PanelType> OnOpenPanel;
};

} // namespace wf
