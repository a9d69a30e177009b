#include "engine/routines/TaskRunner.h"

#include <algorithm>
#include <string>

#include "engine/core/HookGuard.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {
constexpr double kTimeEpsilon = 1e-7; // float frame times must not make a due delay miss its frame
// A frame that resumes this many continuations is almost surely two tasks handing a slot
// back and forth forever; the rest waits for the next frame so that the game keeps drawing.
constexpr int kMaxResumesPerFrame = 100000;
} // namespace

void TaskStateBase::SetRunner(TaskRunner* runner, std::weak_ptr<const char> token) {
    _runner = runner;
    _runnerToken = std::move(token);
}

void TaskStateBase::Complete() {
    _done = true;
    TaskPromiseBase* waiter = std::exchange(_continuation, nullptr);
    if (!waiter) return;
    if (_runner) {
        if (!_runnerToken.expired()) _runner->Post(*waiter);
        return; // a runner that is gone destroyed its frames already
    }
    // Only reachable when the world has no runner (an error line said so): resuming here
    // beats hanging forever.
    waiter->Frame().resume();
}

void TaskPromiseBase::Suspending(const TaskStateBase& awaited) {
    if (!_state->Runner() && awaited.Runner()) _state->SetRunner(awaited.Runner(), awaited.RunnerToken());
    if (!_adopted && _state->Runner() && !_state->RunnerToken().expired()) {
        _state->Runner()->Adopt(*this);
        _adopted = true;
    }
}

void TaskPromiseBase::Finish() {
    // Nothing of this promise may be touched once the frame is destroyed.
    std::shared_ptr<TaskStateBase> state = _state;
    std::coroutine_handle<> frame = _frame; // not const: older libc++ has a non-const destroy()
    if (_adopted && !state->RunnerToken().expired()) state->Runner()->Forget(*this);
    frame.destroy();
    if (state->Error()) {
        try {
            std::rethrow_exception(state->Error());
        } catch (const TaskCanceled&) {
        } catch (...) {
            // The same rule as a throwing hook: a component's own task disables it. Awaiters
            // and pollers still see the fault (IsFaulted, or the rethrow at co_await).
            if (_hasOwner && !_ownerToken.expired() && !_owner->IsDestroyed())
                DisableAfterThrow(const_cast<Component&>(*_owner), "task", state->Error());
            else
                Debug::LogError("task failed: {}", DescribeException(state->Error()));
        }
    }
    state->Complete();
}

void TaskPromiseBase::Cancel() {
    _state->SetError(std::make_exception_ptr(TaskCanceled()));
    Finish();
}

TaskRunner::~TaskRunner() {
    _shuttingDown = true;
    _queue.clear();
    _timers.clear();
    // Frames still waiting will never be resumed; destroying one runs its locals'
    // destructors, which may release semaphores: those posts are ignored now.
    std::vector<TaskPromiseBase*> frames;
    frames.swap(_frames);
    for (TaskPromiseBase* p : frames) p->Frame().destroy();
}

TaskRunner* TaskRunner::Find(World& world) {
    auto* runner = world.GetSystem<TaskRunner>();
    if (!runner)
        Debug::LogError("this world has no TaskRunner, so task continuations cannot be scheduled; "
                        "add one with world.AddSystem(std::make_unique<TaskRunner>())");
    return runner;
}

void TaskRunner::Post(TaskPromiseBase& waiter) {
    if (_shuttingDown) return;
    _queue.push_back(&waiter);
}

void TaskRunner::AddTimer(std::shared_ptr<TaskStateBase> state, double dueTime, bool realClock) {
    if (_shuttingDown) return;
    _timers.push_back({std::move(state), dueTime, realClock});
}

void TaskRunner::Adopt(TaskPromiseBase& promise) {
    if (!_shuttingDown && std::find(_frames.begin(), _frames.end(), &promise) == _frames.end())
        _frames.push_back(&promise);
}

void TaskRunner::Forget(TaskPromiseBase& promise) {
    if (_shuttingDown) return;
    if (const auto it = std::find(_frames.begin(), _frames.end(), &promise); it != _frames.end()) _frames.erase(it);
}

void TaskRunner::Resume(TaskPromiseBase& waiter) {
    if (waiter.OwnerGone())
        waiter.Cancel();
    else
        waiter.Frame().resume();
}

void TaskRunner::AfterLateUpdate(World& world) {
    // Due delays first, so their continuations run in this same drain.
    const GameTime& t = world.Time();
    std::erase_if(_timers, [&](const Timer& timer) {
        const double now = timer.realClock ? t.realTime : t.time;
        if (now + kTimeEpsilon < timer.dueTime) return false;
        _due.push_back(timer.state);
        return true;
    });
    for (auto& state : _due) state->Complete();
    _due.clear();

    // Resumed coroutines may post more; they run in this drain too, in posting order.
    size_t next = 0;
    int resumed = 0;
    while (next < _queue.size()) {
        if (++resumed > kMaxResumesPerFrame) {
            Debug::LogError("TaskRunner: continuations keep posting each other within one frame; "
                            "the rest wait for the next frame (look for two tasks handing a slot back and forth)");
            break;
        }
        TaskPromiseBase* waiter = _queue[next++];
        Resume(*waiter);
    }
    _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(next));
}

namespace {
Task<void> MakeDelay(World& world, double seconds, bool realClock) {
    if (seconds <= 0.0) return Task<void>::Completed();
    auto state = MakeTaskState<void>();
    if (TaskRunner* runner = TaskRunner::Find(world)) {
        state->SetRunner(runner, runner->LifetimeToken());
        const double now = realClock ? world.Time().realTime : world.Time().time;
        runner->AddTimer(state, now + seconds, realClock);
    }
    return Task<void>(std::move(state));
}
} // namespace

Task<void> Delay(World& world, int milliseconds) {
    constexpr double kMillisecondsPerSecond = 1000.0;
    return MakeDelay(world, milliseconds / kMillisecondsPerSecond, true);
}

Task<void> DelayGameSeconds(World& world, double seconds) { return MakeDelay(world, seconds, false); }
