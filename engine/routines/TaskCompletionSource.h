#pragma once
#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/routines/Task.h"
#include "engine/routines/TaskRunner.h"

class World;

// A one-shot result holder whose task others await: the arrival checks of the waiter and
// the camera rig complete one from a routine. Setting the result only marks the task done;
// whoever awaits it resumes later in the same frame's continuation step, never inside
// SetResult. Owned by whoever makes it; copies share the same task.
template <class T> class TaskCompletionSource {
public:
    explicit TaskCompletionSource(World& world) : _state(MakeTaskState<T>()) {
        if (TaskRunner* runner = TaskRunner::Find(world)) _state->SetRunner(runner, runner->LifetimeToken());
    }

    [[nodiscard]] ::Task<T> Task() const { return ::Task<T>(_state); }

    // A second result is a caller's mistake: it is refused with an error line.
    template <class V = T>
    requires(!std::is_void_v<T>) void SetResult(V&& value) {
        if (!TrySetResult(std::forward<V>(value)))
            Debug::LogError("TaskCompletionSource.SetResult: the task already completed; use TrySetResult when "
                            "several paths may finish it");
    }
    template <class V = T>
    requires(!std::is_void_v<T>) bool TrySetResult(V&& value) {
        if (_state->Done()) return false;
        _state->value.emplace(std::forward<V>(value));
        _state->Complete();
        return true;
    }
    void SetResult() requires std::is_void_v<T> {
        if (!TrySetResult())
            Debug::LogError("TaskCompletionSource.SetResult: the task already completed; use TrySetResult when "
                            "several paths may finish it");
    }
    bool TrySetResult() requires std::is_void_v<T> {
        if (_state->Done()) return false;
        _state->Complete();
        return true;
    }
    bool TrySetException(std::exception_ptr error) {
        if (_state->Done()) return false;
        _state->SetError(std::move(error));
        _state->Complete();
        return true;
    }

private:
    std::shared_ptr<TaskState<T>> _state;
};
