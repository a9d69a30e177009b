#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/routines/AsyncSemaphore.h"
#include "engine/routines/Task.h"
#include "engine/routines/TaskCompletionSource.h"
#include "engine/routines/TaskRunner.h"

// Every heap allocation this test binary makes, for the tests that must make none.
// The replacements pair malloc with free on purpose; GCC cannot see that they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> gAllocations{0};
}
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Writes into the shared log in LateUpdate, so a test can see where continuations run.
class LateWriter : public Component {
public:
    explicit LateWriter(std::vector<std::string>& log) : _log(log) {}
    void LateUpdate() override { _log.emplace_back("late"); }

private:
    std::vector<std::string>& _log;
};

// Holds a slot of the semaphore until its gate opens, like an order holding the barista.
class Worker : public Component {
public:
    Task<void> HoldSlot(AsyncSemaphore& semaphore, Task<void> gate, std::string name, std::vector<std::string>& log) {
        co_await semaphore.WaitAsync();
        log.push_back(name);
        co_await gate;
        semaphore.Release();
    }
    Task<int> WaitAndAdd(Task<int> input) {
        const int v = co_await input;
        touched = true;
        co_return v + 1;
    }
    // A coffee order's shape: a slot, a wait on game time, the slot given back.
    Task<void> Order(AsyncSemaphore& semaphore, World& world, double seconds) {
        co_await semaphore.WaitAsync();
        co_await DelayGameSeconds(world, seconds);
        semaphore.Release();
        ++served;
    }
    bool touched = false;
    int served = 0;
};

Task<int> Middle(Task<int> source) {
    const int v = co_await source;
    co_return v * 2;
}

Task<std::string> Outer(Task<int> source) {
    const int v = co_await Middle(source);
    co_return "got " + std::to_string(v);
}

Task<void> ReleaseEvenOnFailure(AsyncSemaphore& semaphore, Task<int> work, std::string& outcome) {
    co_await semaphore.WaitAsync();
    try {
        (void)co_await work;
        outcome = "ok";
    } catch (const std::exception& e) {
        outcome = e.what();
    }
    semaphore.Release();
}

class TaskTest : public ::testing::Test {
protected:
    TaskTest() { world.AddSystem(std::make_unique<TaskRunner>()); }

    World world;
    std::vector<std::string> log;
};

TEST_F(TaskTest, OneSlotSemaphoreAdmitsWaitersFirstComeFirstServed) {
    AsyncSemaphore semaphore(world, 1, 1);
    EXPECT_EQ(semaphore.CurrentCount(), 1);
    auto* worker = world.GetScene().CreateGameObject("worker")->AddComponent<Worker>();

    std::vector<TaskCompletionSource<void>> gates;
    std::vector<Task<void>> orders;
    for (const char* name : {"a", "b", "c"}) {
        gates.emplace_back(world);
        orders.push_back(worker->HoldSlot(semaphore, gates.back().Task(), name, log));
    }
    // The first took the free slot at once; the other two queue behind it.
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(semaphore.CurrentCount(), 0);
    EXPECT_EQ(semaphore.WaitingCount(), 2);

    // Open the gates in reverse: admission still follows the order of waiting.
    gates[2].SetResult();
    gates[1].SetResult();
    world.Tick(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    gates[0].SetResult();
    world.Tick(kFrame);
    // a released to b (handed over, the count stays 0), b's gate was open, so b released to c.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    for (const auto& order : orders) EXPECT_TRUE(order.IsCompletedSuccessfully());
    EXPECT_EQ(semaphore.CurrentCount(), 1);
    EXPECT_EQ(semaphore.WaitingCount(), 0);
}

TEST_F(TaskTest, ReleaseHandsTheSlotToAQueuedWaiterAndRefusesToOverfill) {
    AsyncSemaphore semaphore(world, 1, 1);
    Task<void> first = semaphore.WaitAsync();
    Task<void> second = semaphore.WaitAsync();
    EXPECT_TRUE(first.IsCompleted());
    EXPECT_FALSE(second.IsCompleted());

    semaphore.Release();
    EXPECT_EQ(semaphore.CurrentCount(), 0); // handed straight to the waiter
    EXPECT_TRUE(second.IsCompleted());
    semaphore.Release();
    EXPECT_EQ(semaphore.CurrentCount(), 1);

    LogCapture capture;
    semaphore.Release();
    EXPECT_EQ(semaphore.CurrentCount(), 1);
    EXPECT_TRUE(capture.Contains("maximum count"));
}

TEST_F(TaskTest, RealTimeDelayOfThreeSecondsEndsAtThreeSecondsAndNotBefore) {
    Task<void> delay = Delay(world, 3000);
    Task<void> gameDelay = DelayGameSeconds(world, 1.5);
    for (int frame = 1; frame < 90; ++frame) world.Tick(kFrame);
    EXPECT_FALSE(gameDelay.IsCompleted());
    world.Tick(kFrame);
    EXPECT_TRUE(gameDelay.IsCompleted());
    for (int frame = 91; frame < 180; ++frame) world.Tick(kFrame);
    EXPECT_NEAR(world.RealTime(), 179.0 / 60.0, 1e-4);
    EXPECT_FALSE(delay.IsCompleted());
    world.Tick(kFrame);
    EXPECT_TRUE(delay.IsCompletedSuccessfully());
    EXPECT_TRUE(Delay(world, 0).IsCompleted());
}

TEST_F(TaskTest, ContinuationRunsAfterLateUpdateNeverInsideSetResult) {
    world.GetScene().CreateGameObject("late")->AddComponent<LateWriter>(log);
    TaskCompletionSource<int> source(world);
    auto waiter = [&](Task<int> t) -> Task<void> {
        const int v = co_await t;
        log.push_back("resumed " + std::to_string(v));
    };
    Task<void> task = waiter(source.Task());

    source.SetResult(7);
    EXPECT_TRUE(source.Task().IsCompleted());
    EXPECT_TRUE(log.empty()); // not resumed inside SetResult
    EXPECT_FALSE(task.IsCompleted());

    world.Tick(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"late", "resumed 7"}));
    EXPECT_TRUE(task.IsCompleted());

    LogCapture capture;
    EXPECT_FALSE(source.TrySetResult(8));
    source.SetResult(9);
    EXPECT_TRUE(capture.Contains("already completed"));
    EXPECT_EQ(source.Task().Result(), 7);
}

TEST_F(TaskTest, ChainOfTasksSettlesWithinOneFrame) {
    TaskCompletionSource<int> source(world);
    Task<std::string> outer = Outer(source.Task());
    EXPECT_FALSE(outer.IsCompleted());
    EXPECT_THROW((void)outer.Result(), std::logic_error);

    world.Tick(kFrame);
    EXPECT_FALSE(outer.IsCompleted());
    source.SetResult(21);
    world.Tick(kFrame);
    ASSERT_TRUE(outer.IsCompletedSuccessfully());
    EXPECT_EQ(outer.Result(), "got 42");
}

TEST_F(TaskTest, AwaitingAnAlreadyCompletedTaskGoesOnAtOnce) {
    TaskCompletionSource<int> source(world);
    source.SetResult(4);
    Task<std::string> outer = Outer(source.Task());
    ASSERT_TRUE(outer.IsCompleted());
    EXPECT_EQ(outer.Result(), "got 8");
}

TEST_F(TaskTest, FailureReachesTheAwaiterWhichStillReleasesItsSlot) {
    AsyncSemaphore semaphore(world, 1, 1);
    TaskCompletionSource<int> source(world);
    std::string outcome;
    Task<void> order = ReleaseEvenOnFailure(semaphore, Middle(source.Task()), outcome);
    EXPECT_EQ(semaphore.CurrentCount(), 0);

    source.TrySetException(std::make_exception_ptr(std::runtime_error("no cup")));
    LogCapture capture; // the failing middle task leaves a warning line
    world.Tick(kFrame);
    EXPECT_EQ(outcome, "no cup");
    EXPECT_TRUE(order.IsCompletedSuccessfully());
    EXPECT_EQ(semaphore.CurrentCount(), 1);
}

TEST_F(TaskTest, MemberTaskOfAFreedComponentIsNotResumed) {
    GameObject* object = world.GetScene().CreateGameObject("worker");
    auto* worker = object->AddComponent<Worker>();
    TaskCompletionSource<int> source(world);
    Task<int> task = worker->WaitAndAdd(source.Task());

    world.GetScene().Destroy(object);
    world.Tick(kFrame); // freed at the end of this frame
    source.SetResult(1);
    world.Tick(kFrame);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_THROW((void)task.Result(), TaskCanceled);
    EXPECT_EQ(world.GetSystem<TaskRunner>()->SuspendedCount(), 0);
}

TEST(TaskShutdownTest, WorldShutdownFreesTasksThatStillWait) {
    auto world = std::make_unique<World>();
    world->AddSystem(std::make_unique<TaskRunner>());
    auto semaphore = std::make_unique<AsyncSemaphore>(*world, 0, 1);
    TaskCompletionSource<int> never(*world);
    std::string outcome;
    Task<void> order = ReleaseEvenOnFailure(*semaphore, Middle(never.Task()), outcome);
    world->Tick(kFrame);
    EXPECT_EQ(world->GetSystem<TaskRunner>()->SuspendedCount(),
              2);  // the order on the semaphore, the middle task on the source
    world.reset(); // the sanitizer build checks that the waiting frame is freed
    EXPECT_FALSE(order.IsCompleted());
}

TEST(TaskNoRunnerTest, MissingRunnerIsReportedWithTheFix) {
    World world;
    LogCapture capture;
    TaskCompletionSource<int> source(world);
    EXPECT_TRUE(capture.Contains("world.AddSystem(std::make_unique<TaskRunner>())"));
}

} // namespace

// Orders come and go all session: once a few have run, their frames, shared states and the
// runner's and the semaphore's lists take no more memory, whatever order they end in.
TEST_F(TaskTest, AStreamOfTasksTakesNoMemoryOnceTheFirstHaveRun) {
    AsyncSemaphore semaphore(world, 2, 2);
    auto* worker = world.GetScene().CreateGameObject("barista")->AddComponent<Worker>();
    std::vector<Task<void>> orders;
    orders.reserve(256);
    const auto run = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            if (frame % 4 == 0) orders.push_back(worker->Order(semaphore, world, 0.02 * (frame % 7 + 1)));
            world.Tick(kFrame);
            std::erase_if(orders, [](const Task<void>& order) { return order.IsCompleted(); });
        }
    };
    run(120);
    const int servedBefore = worker->served;
    const long before = gAllocations.load();
    run(600);
    EXPECT_EQ(gAllocations.load() - before, 0);
    EXPECT_GE(worker->served - servedBefore, 145) << "the orders still go through";
}
