#pragma once
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/core/Component.h"
#include "engine/routines/BlockPool.h"

class TaskRunner;
class TaskPromiseBase;

// Thrown into the awaiters of a task whose owner component was freed while it waited.
class TaskCanceled : public std::runtime_error {
public:
    TaskCanceled() : std::runtime_error("task canceled: the component that ran it was destroyed") {}
};

// What a task and everyone holding it share: whether it is done, its outcome, and the
// one coroutine waiting for it. Completing never resumes that coroutine on the spot: it
// is posted to the runner, which resumes it after the frame's LateUpdate.
class TaskStateBase {
public:
    virtual ~TaskStateBase() = default;

    [[nodiscard]] bool Done() const { return _done; }
    [[nodiscard]] bool Faulted() const { return _done && _error != nullptr; }
    [[nodiscard]] const std::exception_ptr& Error() const { return _error; }
    void SetError(std::exception_ptr error) { _error = std::move(error); }

    // The runner that will resume whoever waits; leaves get it when they are made,
    // coroutine tasks from the first thing they wait for.
    void SetRunner(TaskRunner* runner, std::weak_ptr<const char> token);
    [[nodiscard]] TaskRunner* Runner() const { return _runner; }
    [[nodiscard]] const std::weak_ptr<const char>& RunnerToken() const { return _runnerToken; }

    // Only one coroutine may wait on a task; polling with IsCompleted is unlimited.
    void SetContinuation(TaskPromiseBase* waiter) { _continuation = waiter; }
    [[nodiscard]] bool HasContinuation() const { return _continuation != nullptr; }

    // Marks the task done and posts the waiting coroutine, if any.
    void Complete();

private:
    bool _done = false;
    std::exception_ptr _error;
    TaskRunner* _runner = nullptr;
    std::weak_ptr<const char> _runnerToken; // expires with the runner (world shutdown)
    TaskPromiseBase* _continuation = nullptr;
};

template <class T> class TaskState : public TaskStateBase {
public:
    std::optional<T> value;
};
template <> class TaskState<void> : public TaskStateBase {};

// A task's shared state; its memory is kept for the next task's (the cafe makes a few a second).
template <class T> [[nodiscard]] std::shared_ptr<TaskState<T>> MakeTaskState() {
    return std::allocate_shared<TaskState<T>>(BlockAllocator<TaskState<T>>{});
}

// The part of a task coroutine's promise that the runner needs: the frame to resume and
// the owner whose death cancels it.
class TaskPromiseBase {
public:
    virtual ~TaskPromiseBase() = default;

    [[nodiscard]] std::coroutine_handle<> Frame() const { return _frame; }
    [[nodiscard]] bool OwnerGone() const { return _hasOwner && (_ownerToken.expired() || _owner->IsDestroyed()); }
    [[nodiscard]] TaskStateBase& State() const { return *_state; }

    // Called when the coroutine suspends on something: the runner keeps the frame alive
    // until it ends (or until the world shuts down).
    void Suspending(const TaskStateBase& awaited);
    // Ends the frame without resuming it (its owner died); awaiters get TaskCanceled.
    void Cancel();
    // The body ran to its end: free the frame, then complete the task.
    void Finish();

protected:
    void Bind(std::coroutine_handle<> frame, std::shared_ptr<TaskStateBase> state) {
        _frame = frame;
        _state = std::move(state);
    }
    template <class First> void CaptureOwner(First& first) {
        if constexpr (std::is_base_of_v<Component, std::remove_cvref_t<First>>) {
            _owner = &first;
            _ownerToken = first.LifetimeToken();
            _hasOwner = true;
        }
    }

private:
    std::coroutine_handle<> _frame;
    std::shared_ptr<TaskStateBase> _state;
    const Component* _owner = nullptr; // the component whose member coroutine this is, if any
    std::weak_ptr<const char> _ownerToken;
    bool _hasOwner = false;
    bool _adopted = false; // the runner holds this frame
};

template <class T> class Task;

namespace TaskDetail {
template <class T> class PromiseCommon : public TaskPromiseBase {
public:
    PromiseCommon() = default;
    // Task frames are made and freed all day (every coffee order is a few): their memory
    // is kept for the next ones.
    static void* operator new(std::size_t size) { return BlockPool::Take(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { BlockPool::GiveBack(frame, size); }
    // A member coroutine of a component is cancelled when that component is freed.
    template <class First, class... Rest> explicit PromiseCommon(First& first, Rest&...) { CaptureOwner(first); }

    Task<T> get_return_object() {
        using Promise = typename Task<T>::promise_type;
        Bind(std::coroutine_handle<Promise>::from_promise(static_cast<Promise&>(*this)), _taskState);
        return Task<T>(_taskState);
    }
    std::suspend_never initial_suspend() noexcept { return {}; } // runs at once, up to its first wait
    auto final_suspend() noexcept {
        struct Final {
            PromiseCommon* self;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept { self->Finish(); }
            void await_resume() const noexcept {}
        };
        return Final{this};
    }
    void unhandled_exception() { _taskState->SetError(std::current_exception()); }

protected:
    std::shared_ptr<TaskState<T>> _taskState = MakeTaskState<T>();
};
} // namespace TaskDetail

// An asynchronous operation of the cafe's kind: a C++20 coroutine that starts at once,
// runs up to its first co_await, and resumes on the main thread after LateUpdate once
// what it waits for is done. Other tasks co_await it; components poll IsCompleted once
// per frame. A Task is a cheap handle: copies share the outcome, and dropping every
// copy does not stop the coroutine. A member coroutine of a Component is cancelled
// (never resumed again) when that component is freed.
template <class T> class Task {
public:
    struct promise_type : TaskDetail::PromiseCommon<T> {
        using TaskDetail::PromiseCommon<T>::PromiseCommon;
        template <class V> void return_value(V&& v) { this->_taskState->value.emplace(std::forward<V>(v)); }
    };

    Task() = default;
    explicit Task(std::shared_ptr<TaskState<T>> state) : _state(std::move(state)) {}

    [[nodiscard]] bool Valid() const { return _state != nullptr; }
    // Done, with a result or with a failure.
    [[nodiscard]] bool IsCompleted() const { return _state && _state->Done(); }
    [[nodiscard]] bool IsFaulted() const { return _state && _state->Faulted(); }
    [[nodiscard]] bool IsCompletedSuccessfully() const { return IsCompleted() && !IsFaulted(); }
    // The result of a completed task; rethrows its failure. Nothing blocks here.
    const T& Result() const {
        Check();
        return *_state->value;
    }

    bool await_ready() const noexcept { return !_state || _state->Done(); }
    template <class P>
    requires std::is_base_of_v<TaskPromiseBase, P>
    void await_suspend(std::coroutine_handle<P> waiter) const {
        waiter.promise().Suspending(*_state);
        _state->SetContinuation(&waiter.promise());
    }
    T await_resume() const {
        Check();
        return *_state->value;
    }

    [[nodiscard]] const std::shared_ptr<TaskState<T>>& State() const { return _state; }

private:
    void Check() const {
        if (!_state) throw std::logic_error("Task: empty task; make it from a coroutine or a completion source");
        if (!_state->Done())
            throw std::logic_error("Task.Result read before the task completed; poll IsCompleted first");
        if (_state->Error()) std::rethrow_exception(_state->Error());
    }

    std::shared_ptr<TaskState<T>> _state;
};

template <> class Task<void> {
public:
    struct promise_type : TaskDetail::PromiseCommon<void> {
        using TaskDetail::PromiseCommon<void>::PromiseCommon;
        void return_void() {}
    };

    Task() = default;
    explicit Task(std::shared_ptr<TaskState<void>> state) : _state(std::move(state)) {}

    [[nodiscard]] bool Valid() const { return _state != nullptr; }
    [[nodiscard]] bool IsCompleted() const { return _state && _state->Done(); }
    [[nodiscard]] bool IsFaulted() const { return _state && _state->Faulted(); }
    [[nodiscard]] bool IsCompletedSuccessfully() const { return IsCompleted() && !IsFaulted(); }
    // Rethrows the failure of a completed task.
    void Result() const { Check(); }

    bool await_ready() const noexcept { return !_state || _state->Done(); }
    template <class P>
    requires std::is_base_of_v<TaskPromiseBase, P>
    void await_suspend(std::coroutine_handle<P> waiter) const {
        waiter.promise().Suspending(*_state);
        _state->SetContinuation(&waiter.promise());
    }
    void await_resume() const { Check(); }

    [[nodiscard]] const std::shared_ptr<TaskState<void>>& State() const { return _state; }

    // An already completed task (a semaphore slot that was free, a zero delay).
    static Task<void> Completed() {
        auto state = MakeTaskState<void>();
        state->Complete();
        return Task<void>(std::move(state));
    }

private:
    void Check() const {
        if (!_state) return;
        if (!_state->Done())
            throw std::logic_error("Task.Result read before the task completed; poll IsCompleted first");
        if (_state->Error()) std::rethrow_exception(_state->Error());
    }

    std::shared_ptr<TaskState<void>> _state;
};
