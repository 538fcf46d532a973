#pragma once
// Base of everything a level can reference (game objects, components) and the
// weak references to them. A Ref reads as empty once its target is destroyed,
// so a stored reference, an event listener or a tween target can never reach
// freed memory.
#include <memory>
#include <type_traits>

namespace wf {

class Object;

// Shared by an object and all references to it; cleared when the object dies.
struct LifeToken {
    Object* target = nullptr;
};

class Object {
public:
    Object() : _life(std::make_shared<LifeToken>(LifeToken{this})) {}
    virtual ~Object() { _life->target = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<LifeToken>& Life() const { return _life; }
    // True between Destroy() and the end of the frame that carries it out.
    bool IsDestroyPending() const { return _destroyPending; }

protected:
    void KillLifeToken() { _life->target = nullptr; }
    bool _destroyPending = false;

private:
    std::shared_ptr<LifeToken> _life;
};

// Weak reference to an Object or to an interface implemented by one.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>> Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    void Reset(T* target = nullptr) {
        _ptr = target;
        _life.reset();
        if (!target) return;
        const Object* object;
        if constexpr (std::is_base_of_v<Object, T>) object = target;
        else object = dynamic_cast<const Object*>(target);
        if (object) _life = object->Life();
        else _ptr = nullptr; // not an engine object: nothing can tell us when it dies
    }

    T* Get() const { return (_life && _life->target) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Same target, whether or not it is still alive.
    bool Refers(const T* target) const { return _ptr == target && _ptr != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }

private:
    std::shared_ptr<LifeToken> _life;
    T* _ptr = nullptr;
};

} // namespace wf
