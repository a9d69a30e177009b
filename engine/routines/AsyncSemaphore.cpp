/*
 * Admits a bounded number of tasks at a time and queues the rest in arrival order. The free count
 * stays at 0 while anyone waits, because a release then completes the oldest waiter's task rather
 * than raising the count.
 */
#include "engine/routines/AsyncSemaphore.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/routines/TaskRunner.h"

AsyncSemaphore::AsyncSemaphore(World& world, int initialCount, int maxCount)
    : _runner(TaskRunner::Find(world)), _count(std::max(0, initialCount)), _maxCount(std::max(1, maxCount)) {
    if (_runner) _runnerToken = _runner->LifetimeToken();
    // Bad arguments are logged and pulled into range: (5, 3) starts with 3 free slots, (-1, 0)
    // with none free of 1.
    if (initialCount < 0 || maxCount < 1 || initialCount > maxCount) {
        Debug::LogError("AsyncSemaphore({}, {}): needs 0 <= initialCount <= maxCount and maxCount >= 1", initialCount,
                        maxCount);
        _count = std::min(_count, _maxCount);
    }
}

Task<void> AsyncSemaphore::WaitAsync() {
    // A free slot is only taken at once when nobody queues before us.
    if (_count > 0 && _waiters.empty()) {
        --_count;
        return Task<void>::Completed();
    }
    auto state = MakeTaskState<void>();
    if (_runner) state->SetRunner(_runner, _runnerToken);
    _waiters.push_back(state);
    return Task<void>(std::move(state));
}

void AsyncSemaphore::Release() {
    if (!_waiters.empty()) {
        // Taken off the queue before it is completed, so whatever Complete sets off finds the
        // queue up to date.
        std::shared_ptr<TaskState<void>> head = std::move(_waiters.front());
        _waiters.erase(_waiters.begin());
        head->Complete();
        return;
    }
    if (_count >= _maxCount) {
        Debug::LogError("AsyncSemaphore.Release: already at its maximum count ({}); release only a slot that was taken",
                        _maxCount);
        return;
    }
    ++_count;
}
