#pragma once
#include <coroutine>
#include <memory>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/routines/Task.h"

class World;

// The main-thread queue of task continuations, and the clock behind Delay. Owned by the
// World as one of its systems; whoever builds the world adds it up front with
// world.AddSystem(std::make_unique<TaskRunner>()).
//
// AfterLateUpdate (after the components' LateUpdate, in the same tick): first the delays
// that are due complete, then every posted continuation is resumed, including the ones
// posted while the queue drains, so a chain of awaits settles within one frame. Nothing
// is ever resumed from inside SetResult, Release or any other completing call. No
// threads: this runs the same in a browser.
class TaskRunner : public WorldSystem {
public:
    TaskRunner() = default;
    ~TaskRunner() override;
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    // The world's runner, or null (with an error line naming the fix) when none was added.
    static TaskRunner* Find(World& world);

    // Queues a waiting coroutine to resume in the next drain.
    void Post(TaskPromiseBase& waiter);
    // Completes `state` at the first drain at least `seconds` later on the chosen clock.
    void AddTimer(std::shared_ptr<TaskStateBase> state, double dueTime, bool realClock);

    // Keeps a suspended task frame; frames still held when the runner goes are destroyed.
    void Adopt(TaskPromiseBase& promise);
    void Forget(TaskPromiseBase& promise);

    [[nodiscard]] const std::weak_ptr<const char> LifetimeToken() const { return _alive; }
    [[nodiscard]] int PendingCount() const { return static_cast<int>(_queue.size()); }
    [[nodiscard]] int SuspendedCount() const { return static_cast<int>(_frames.size()); }

    void AfterLateUpdate(World& world) override;

private:
    struct Timer {
        std::shared_ptr<TaskStateBase> state;
        double dueTime = 0.0; // seconds on its clock
        bool realClock = true;
    };

    void Resume(TaskPromiseBase& waiter);

    std::vector<TaskPromiseBase*> _queue; // posted, in posting order
    std::vector<Timer> _timers;
    std::vector<TaskPromiseBase*> _frames;            // suspended task frames held, in adoption order: a few dozen
    std::vector<std::shared_ptr<TaskStateBase>> _due; // AfterLateUpdate's timers come due, kept for the next
    bool _shuttingDown = false;
    std::shared_ptr<const char> _alive = std::make_shared<const char>(0);
};

// A task that completes `milliseconds` of real time from now (the wall clock in a window,
// the simulated clock headless), in the continuation step of the first frame that reaches it.
Task<void> Delay(World& world, int milliseconds);
// The same on game time, in seconds.
Task<void> DelayGameSeconds(World& world, double seconds);
