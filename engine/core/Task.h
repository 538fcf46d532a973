#pragma once
// Asynchronous operations for start-up work: Task<T> coroutines (started at
// once, running up to their first wait), a one-shot CompletionSource that
// carries a value, and WhenAll. Whatever thread completes a source, awaiting
// code resumes on the game thread: inline when completed there, else through
// the main-thread queue. A source dropped without a value fails its waiters
// (BrokenPromise), so no waiting coroutine is leaked.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "engine/core/MainThread.h"

namespace wf {

struct BrokenPromise : std::runtime_error {
    BrokenPromise() : std::runtime_error("the operation was abandoned before it completed") {}
};

namespace detail {

template <class T> struct ValueSlot {
    std::optional<T> value;
    void Set(T v) { value.emplace(std::move(v)); }
    T Take() { return *value; }
};
template <> struct ValueSlot<void> {
    void Set() {}
    void Take() {}
};

template <class T> class TaskState {
public:
    bool IsCompleted() const {
        std::lock_guard lock(_mutex);
        return _completed;
    }
    bool IsFaulted() const {
        std::lock_guard lock(_mutex);
        return _completed && _error != nullptr;
    }
    std::exception_ptr Error() const {
        std::lock_guard lock(_mutex);
        return _error;
    }
    // Returns false when it had completed already (the first result stays).
    template <class... V> bool Complete(std::exception_ptr error, V&&... value) {
        std::vector<std::function<void()>> continuations;
        {
            std::lock_guard lock(_mutex);
            if (_completed) return false;
            _completed = true;
            _error = error;
            if constexpr (sizeof...(V) > 0 || std::is_void_v<T>) {
                if (!error) _slot.Set(std::forward<V>(value)...);
            }
            continuations.swap(_continuations);
        }
        for (auto& c : continuations) MainThread::RunOrPost(std::move(c));
        return true;
    }
    // Runs `c` on the game thread once completed (at once if it is, and the
    // caller is on the game thread).
    void Then(std::function<void()> c) {
        {
            std::lock_guard lock(_mutex);
            if (!_completed) {
                _continuations.push_back(std::move(c));
                return;
            }
        }
        MainThread::RunOrPost(std::move(c));
    }
    T Get() {
        std::lock_guard lock(_mutex);
        if (_error) std::rethrow_exception(_error);
        return _slot.Take();
    }

private:
    mutable std::mutex _mutex;
    bool _completed = false;
    std::exception_ptr _error;
    ValueSlot<T> _slot;
    std::vector<std::function<void()>> _continuations;
};

} // namespace detail

template <class T = void> class Task;

namespace detail {

template <class T> struct TaskPromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->Complete(std::current_exception()); }
};

template <class T> struct TaskPromise : TaskPromiseBase<T> {
    Task<T> get_return_object();
    template <class V> void return_value(V&& v) { this->state->Complete(nullptr, T(std::forward<V>(v))); }
};
template <> struct TaskPromise<void> : TaskPromiseBase<void> {
    Task<void> get_return_object();
    void return_void() { this->state->Complete(nullptr); }
};

} // namespace detail

template <class T> class Task {
public:
    using promise_type = detail::TaskPromise<T>;

    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : _state(std::move(state)) {}

    bool IsValid() const { return _state != nullptr; }
    bool IsCompleted() const { return _state && _state->IsCompleted(); }
    bool IsFaulted() const { return _state && _state->IsFaulted(); }
    bool IsCompletedSuccessfully() const { return IsCompleted() && !IsFaulted(); }
    std::exception_ptr GetError() const { return _state ? _state->Error() : nullptr; }
    // Only once completed; rethrows its failure.
    T GetResult() const { return _state->Get(); }
    // Runs on the game thread when done.
    void OnCompleted(std::function<void(const Task&)> callback) const {
        Task self = *this;
        _state->Then([self, callback = std::move(callback)] { callback(self); });
    }

    bool await_ready() const { return !_state || (_state->IsCompleted() && MainThread::IsCurrent()); }
    void await_suspend(std::coroutine_handle<> waiter) const { _state->Then([waiter] { waiter.resume(); }); }
    T await_resume() const {
        if (!_state) throw BrokenPromise();
        return _state->Get();
    }

private:
    std::shared_ptr<detail::TaskState<T>> _state;
};

template <class T> Task<T> detail::TaskPromise<T>::get_return_object() { return Task<T>(this->state); }
inline Task<void> detail::TaskPromise<void>::get_return_object() { return Task<void>(this->state); }

template <class T> Task<T> FromResult(T value) {
    auto s = std::make_shared<detail::TaskState<T>>();
    s->Complete(nullptr, std::move(value));
    return Task<T>(s);
}

inline Task<void> CompletedTask() {
    auto s = std::make_shared<detail::TaskState<void>>();
    s->Complete(nullptr);
    return Task<void>(s);
}

// One-shot completion signal. Any thread may complete it; the first result
// wins and later ones are ignored (TrySet* return false).
template <class T = void> class CompletionSource {
public:
    CompletionSource() : _state(std::make_shared<detail::TaskState<T>>()) {}
    ~CompletionSource() {
        if (_state && _state.use_count() > 0) _state->Complete(std::make_exception_ptr(BrokenPromise()));
    }
    CompletionSource(CompletionSource&& other) noexcept = default;
    CompletionSource& operator=(CompletionSource&& other) noexcept {
        if (this != &other) {
            if (_state) _state->Complete(std::make_exception_ptr(BrokenPromise()));
            _state = std::move(other._state);
        }
        return *this;
    }
    CompletionSource(const CompletionSource&) = delete;
    CompletionSource& operator=(const CompletionSource&) = delete;

    Task<T> GetTask() const { return Task<T>(_state); }
    template <class... V> bool TrySetResult(V&&... value) { return _state->Complete(nullptr, std::forward<V>(value)...); }
    bool TrySetException(std::exception_ptr error) { return _state->Complete(error); }
    bool IsCompleted() const { return _state->IsCompleted(); }

private:
    std::shared_ptr<detail::TaskState<T>> _state;
};

// Completes when the last of the tasks completes; fails (with the first
// failure in list order) if any failed. An empty list completes at once.
template <class T> Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    std::vector<T> results;
    std::exception_ptr firstError;
    for (Task<T>& t : tasks) {
        try {
            results.push_back(co_await t);
        } catch (...) {
            if (!firstError) firstError = std::current_exception();
        }
    }
    if (firstError) std::rethrow_exception(firstError);
    co_return results;
}

inline Task<void> WhenAll(std::vector<Task<void>> tasks) {
    std::exception_ptr firstError;
    for (Task<void>& t : tasks) {
        try {
            co_await t;
        } catch (...) {
            if (!firstError) firstError = std::current_exception();
        }
    }
    if (firstError) std::rethrow_exception(firstError);
}

} // namespace wf
