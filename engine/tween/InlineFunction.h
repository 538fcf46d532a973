#pragma once
// A move-only callable stored inline, in a fixed buffer: the tween library's
// callbacks, getters and setters, so that making a tween never touches the
// heap. A callable that does not fit is a compile error (capture a pointer or
// an index instead of a big object). Trivially copyable callables, the usual
// lambdas of pointers and numbers, are moved with a plain copy and need no
// destructor call.
#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace wf {

template <class Signature, std::size_t Capacity = 48> class InlineFunction;

template <class R, class... Args, std::size_t Capacity> class InlineFunction<R(Args...), Capacity> {
public:
    static constexpr std::size_t StorageSize = Capacity;

    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    InlineFunction(F&& f) {
        static_assert(sizeof(D) <= Capacity,
                      "callable too big for InlineFunction: capture a pointer or an index instead");
        static_assert(alignof(D) <= alignof(std::max_align_t), "callable over-aligned for InlineFunction");
        static_assert(std::is_nothrow_move_constructible_v<D>, "InlineFunction moves its callable without throwing");
        ::new (static_cast<void*>(_storage)) D(std::forward<F>(f));
        _invoke = &InvokeAs<D>;
        if constexpr (!(std::is_trivially_copyable_v<D> && std::is_trivially_destructible_v<D>)) _manage = &ManageAs<D>;
    }

    InlineFunction(InlineFunction&& other) noexcept { TakeFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    void Reset() noexcept {
        if (_manage) _manage(Op::Destroy, _storage, nullptr);
        _invoke = nullptr;
        _manage = nullptr;
    }

    explicit operator bool() const noexcept { return _invoke != nullptr; }

    // Calling an empty one is a broken invariant of the caller; check first.
    R operator()(Args... args) { return _invoke(_storage, std::forward<Args>(args)...); }

private:
    enum class Op { Move, Destroy };
    using Invoker = R (*)(void*, Args...);
    using Manager = void (*)(Op, void* self, void* from);

    template <class D> static R InvokeAs(void* storage, Args... args) {
        return std::invoke(*static_cast<D*>(storage), std::forward<Args>(args)...);
    }
    template <class D> static void ManageAs(Op op, void* self, void* from) {
        if (op == Op::Move) {
            D* source = static_cast<D*>(from);
            ::new (self) D(std::move(*source));
            source->~D();
        } else {
            static_cast<D*>(self)->~D();
        }
    }

    void TakeFrom(InlineFunction& other) noexcept {
        _invoke = other._invoke;
        _manage = other._manage;
        if (_manage) _manage(Op::Move, _storage, other._storage);
        else if (_invoke) std::memcpy(_storage, other._storage, Capacity);
        other._invoke = nullptr;
        other._manage = nullptr;
    }

    alignas(std::max_align_t) unsigned char _storage[Capacity];
    Invoker _invoke = nullptr;
    Manager _manage = nullptr;
};

} // namespace wf
