#pragma once
// The process-wide publish/subscribe hub of the game. Senders and listeners
// only know the event. A listener is a receiver object plus one of its member
// functions; two listeners are equal when both match, so a component removes
// what it registered by building the same listener again.
//
// Invariants: a Send calls exactly the listeners registered when it began, in
// registration order (changes made during it apply from the next Send); a
// listener whose receiver is destroyed is skipped, never called.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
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
    // Inline, as every Send asks it first.
    static bool HasSendObserver() { return _observing; }
    static void NotifySend(std::string_view event, const std::string& args);

    // A receiver and one of its member functions, stored without allocating:
    // the member pointer's bytes and a thunk that knows their type.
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
            _thunk = &CallMember<T>;
        }
        bool IsAlive() const { return static_cast<bool>(_receiver); }
        void Call(Args... args) const { _thunk(_receiverKey, _methodKey.data(), args...); }
        friend bool operator==(const Listener& a, const Listener& b) {
            return a._receiverKey == b._receiverKey && a._type == b._type && a._methodKey == b._methodKey;
        }

    private:
        using Thunk = void (*)(void* receiver, const unsigned char* methodKey, Args... args);
        template <class T> static void CallMember(void* receiver, const unsigned char* methodKey, Args... args) {
            void (T::*method)(Args...);
            std::memcpy(&method, methodKey, sizeof(method));
            (static_cast<T*>(receiver)->*method)(args...);
        }

        Ref<Object> _receiver;
        void* _receiverKey = nullptr; // the receiver as T*, for the thunk and for equality
        const std::type_info* _type = nullptr;
        std::array<unsigned char, 2 * sizeof(void*)> _methodKey{};
        Thunk _thunk = nullptr;
    };

    // A Send walks the list as it was when the Send began without copying it:
    // a Listen or Remove while a Send of this event runs writes to a fresh
    // copy of the list, and the old one is freed when the last Send walking it
    // ends. So a send allocates nothing, and a change during a send (a
    // listener leaving in its own call, a nested send) still sees exactly the
    // listeners registered when it began.
    template <class... Args> class Event {
    public:
        explicit Event(const char* name) : _name(name), _current(std::make_unique<List>()) {}
        Event(const Event&) = delete;
        Event& operator=(const Event&) = delete;

        // No duplicate check: listening twice means being called twice.
        void Listen(const Listener<Args...>& listener) { Writable().push_back(listener); }
        // Removes every registration equal to the listener.
        void Remove(const Listener<Args...>& listener) {
            // One walk of the list: a level's teardown removes each of its
            // hundred body parts from lists as long as that.
            auto& items = _current->items;
            const auto first = std::find(items.begin(), items.end(), listener);
            if (first == items.end()) return;
            if (_current->sending == 0) items.erase(std::remove(first, items.end(), listener), items.end());
            else std::erase(Writable(), listener);
        }
        void Send(Args... args) {
            if (HasSendObserver()) [[unlikely]]
                Observe(args...);
            List* list = _current.get();
            if (list->items.empty()) return;
            ++list->sending;
            for (const auto& l : list->items)
                if (l.IsAlive()) l.Call(args...);
            if (--list->sending == 0 && list != _current.get()) [[unlikely]]
                Release(list);
        }
        size_t ListenerCount() const { return _current->items.size(); }
        const char* GetName() const { return _name; }

    private:
        struct List {
            std::vector<Listener<Args...>> items;
            int sending = 0; // Sends walking this list now
        };
        // The rare paths out of line, so that a send is a short loop with
        // little to save and restore around it.
        [[gnu::noinline]] void Observe(Args... args) const { NotifySend(_name, ArgsText(args...)); }
        [[gnu::noinline]] void Release(List* list) {
            std::erase_if(_retired, [list](const std::unique_ptr<List>& r) { return r.get() == list; });
        }
        std::vector<Listener<Args...>>& Writable() {
            if (_current->sending > 0) {
                auto copy = std::make_unique<List>();
                copy->items = _current->items;
                _retired.push_back(std::move(_current));
                _current = std::move(copy);
            }
            return _current->items;
        }
        static std::string ArgsText() { return {}; }
        template <class A, class... Rest> static std::string ArgsText(const A& a, const Rest&... rest) {
            std::string text = EventArgText(a);
            ((text += ", " + EventArgText(rest)), ...);
            return text;
        }
        const char* _name;
        std::unique_ptr<List> _current;
        std::vector<std::unique_ptr<List>> _retired; // replaced while a Send still walks them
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

private:
    static inline bool _observing = false; // an observer is set

public:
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
