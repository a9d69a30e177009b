#pragma once
#include <memory>
#include <vector>

#include "engine/routines/Task.h"

class World;
class TaskRunner;

// A counting semaphore for tasks: WaitAsync takes a slot, or queues until one is
// released. Waiters are admitted strictly first come, first served. A release that finds
// a waiter hands the slot straight to it (CurrentCount stays 0); the waiter resumes in
// the frame's continuation step, not inside Release. Owned by whoever makes it (the
// cafe makes one per shared worker).
class AsyncSemaphore {
public:
    AsyncSemaphore(World& world, int initialCount, int maxCount);
    AsyncSemaphore(const AsyncSemaphore&) = delete;
    AsyncSemaphore& operator=(const AsyncSemaphore&) = delete;

    // Completed at once when a slot is free, else when a Release reaches this waiter.
    [[nodiscard]] Task<void> WaitAsync();
    // Gives a slot back; releasing beyond maxCount is refused with an error line.
    void Release();

    [[nodiscard]] int CurrentCount() const { return _count; } // free slots, 0..maxCount
    [[nodiscard]] int WaitingCount() const { return static_cast<int>(_waiters.size()); }

private:
    TaskRunner* _runner = nullptr; // not owned; the world's
    std::weak_ptr<const char> _runnerToken;
    int _count;
    int _maxCount;
    // Oldest first; a vector, not a deque: a queue of a few orders that comes and goes all
    // day keeps its memory, where a deque frees and takes a block as it moves along.
    std::vector<std::shared_ptr<TaskState<void>>> _waiters;
};
