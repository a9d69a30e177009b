/*
 * Checks coroutine routines that a component starts and the world resumes as it ticks. Host
 * supplies bodies that write to a log or count their runs, and the tests compare those traces
 * after a chosen stretch of game time. StartRoutine runs a body up to its first wait at once;
 * later steps come from ticks. A routine lives no longer than its object stays active, and delayed
 * calls through Invoke are checked on the same clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/routines/RoutineScheduler.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Host : public Component {
public:
    std::vector<std::string> log;

    Routine Waits() {
        log.emplace_back("begin");
        co_await NextFrame{};
        log.emplace_back("frame");
        co_await WaitSeconds{0.5f};
        log.emplace_back("half");
        co_await WaitUntil{[this] { return flag; }};
        log.emplace_back("flag");
    }
    Routine Inner() {
        log.emplace_back("inner-begin");
        co_await WaitSeconds{0.1f};
        log.emplace_back("inner-end");
    }
    Routine Outer() {
        log.emplace_back("outer-begin");
        co_await Inner();
        log.emplace_back("outer-end");
    }
    // Has no end of its own, so it leaves the scheduler only when stopped. `ticks` counts the
    // first run as well as each resume.
    Routine Forever() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
    bool flag = false;
    int ticks = 0;
};

class RoutineTest : public ::testing::Test {
protected:
    World world;
    GameObject* object = world.GetScene().CreateGameObject("host");
    Host* host = object->AddComponent<Host>();
};

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenFollowsItsWaits) {
    host->StartRoutine(host->Waits());
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin"}));
    world.Tick(kFrame);
    EXPECT_EQ(host->log.back(), "frame");
    // The half-second wait began in the previous tick. After 0.45 s it still holds, and the next
    // 0.1 s carries it past 0.5 s. The condition that follows has no time limit, so a whole second
    // changes nothing until `flag` is set.
    world.RunFor(0.45);
    EXPECT_EQ(host->log.back(), "frame");
    world.RunFor(0.1);
    EXPECT_EQ(host->log.back(), "half");
    world.RunFor(1.0);
    EXPECT_EQ(host->log.back(), "half");
    host->flag = true;
    world.Tick(kFrame);
    EXPECT_EQ(host->log.back(), "flag");
    EXPECT_EQ(world.Routines().RunningCount(), 0);
}

TEST_F(RoutineTest, NestedRoutineCompletesBeforeTheCallerContinues) {
    host->StartRoutine(host->Outer());
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer-begin", "inner-begin"}));
    world.RunFor(0.2);
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end"}));
}

TEST_F(RoutineTest, StopsWhenItsObjectIsDeactivatedAndDoesNotComeBack) {
    RoutineHandle h = host->StartRoutine(host->Forever());
    world.RunFor(0.1);
    const int before = host->ticks;
    object->SetActive(false);
    // Deactivation ends the routine at once, without a tick. Switching the object on again does
    // not revive it; it would have to be started anew.
    EXPECT_FALSE(host->IsRunning(h));
    object->SetActive(true);
    world.RunFor(0.1);
    EXPECT_EQ(host->ticks, before);
}

TEST_F(RoutineTest, StopsWhenItsObjectIsDestroyed) {
    host->StartRoutine(host->Forever());
    world.GetScene().Destroy(object);
    world.Tick(kFrame);
    EXPECT_EQ(world.Routines().RunningCount(), 0);
}

TEST_F(RoutineTest, StopByHandleLeavesOthersRunning) {
    RoutineHandle a = host->StartRoutine(host->Forever());
    RoutineHandle b = host->StartRoutine(host->Forever());
    host->StopRoutine(a);
    EXPECT_FALSE(a.Valid());
    EXPECT_TRUE(host->IsRunning(b));
    world.Tick(kFrame);
    EXPECT_EQ(host->ticks, 3) << "two first runs, then one resume of b";
}

// Walks and drops start routines all day: one that ends leaves its frame to the next
// of its size, stopped or run out, nested or not, and each starts from its own beginning.
TEST_F(RoutineTest, ARoutineStartedAfterOthersEndedRunsInAFrameTheyLeftAndStartsAfresh) {
    std::vector<const void*> frames;
    struct Probe {
        static Routine Record(std::vector<const void*>& seen, int& runs) {
            // A local that is in use across a suspension lives in the coroutine frame, so its
            // address tells which frame the run got. The addresses are only compared, not read
            // through, since the frames may be gone by then.
            int local = ++runs;
            seen.push_back(&local);
            co_await NextFrame{};
            seen.push_back(&local);
        }
    };
    int runs = 0;
    host->StartRoutine(Probe::Record(frames, runs));
    world.Tick(kFrame); // runs out
    RoutineHandle stopped = host->StartRoutine(Probe::Record(frames, runs));
    host->StopRoutine(stopped);
    host->StartRoutine(Probe::Record(frames, runs));
    world.Tick(kFrame);
    // The first run records twice, the stopped one once and the third twice. Entries 0 and 1
    // therefore belong to the first, 2 to the second, and 3 and 4 to the third.
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(frames[2], frames[0]) << "the second took the first's frame";
    EXPECT_EQ(frames[3], frames[0]) << "and the third the second's";
    EXPECT_EQ(world.Routines().RunningCount(), 0);
    // Nested routines still come back in order with frames of other sizes in the lists.
    host->StartRoutine(host->Outer());
    world.RunFor(0.2);
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end"}));
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
    object->SetActive(false);
    LogCapture log;
    // Calling Forever() only creates the routine; its body begins inside StartRoutine. A refused
    // start therefore leaves `ticks` at 0.
    RoutineHandle h = host->StartRoutine(host->Forever());
    EXPECT_FALSE(h.Valid());
    EXPECT_TRUE(log.Contains("inactive"));
    EXPECT_EQ(host->ticks, 0);
}

TEST_F(RoutineTest, DelayedCallsRunOnceAndCanBeCancelled) {
    int calls = 0;
    host->Invoke("Spawn", 0.3f, [&] { ++calls; });
    // Adds 100 so that a failed cancel shows in the total: `calls` would pass 1 once 0.3 s are
    // over.
    host->Invoke("Other", 0.3f, [&] { calls += 100; });
    EXPECT_TRUE(host->IsInvoking("Spawn"));
    host->CancelInvoke("Other");
    world.RunFor(0.25);
    EXPECT_EQ(calls, 0);
    world.RunFor(0.1);
    EXPECT_EQ(calls, 1);
    world.RunFor(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(host->IsInvoking("Spawn"));
}

TEST_F(RoutineTest, RoutineMayStopItselfAndDeactivateItsObject) {
    struct SelfStopper : Component {
        int after = 0;
        Routine Run() {
            co_await NextFrame{};
            // This stops the routine while its own body is running. A coroutine frame may be
            // destroyed only while suspended, so the scheduler has to wait for the next co_await;
            // the second increment is then not reached, and `after` stays 1.
            GetGameObject().SetActive(false);
            ++after; // the body goes on to its next suspension point
            co_await NextFrame{};
            ++after;
        }
    };
    auto* s = object->AddComponent<SelfStopper>();
    s->StartRoutine(s->Run());
    world.RunFor(0.2);
    EXPECT_EQ(s->after, 1);
    EXPECT_EQ(world.Routines().RunningCount(), 0);
}

} // namespace

namespace {

// A wait condition that owns heap state (a capture too large for the function's
// small buffer) must be kept and freed exactly once.
TEST(RoutineWaitUntilTest, ConditionWithLargeCaptureIsKeptAndFreedOnce) {
    struct Waiter : Component {
        bool flag = false;
        int resumed = 0;
        Routine Run() {
            auto big = std::make_shared<std::vector<int>>(100, 7);
            std::string label(64, 'x');
            // The captures are copies, so the condition shares ownership of the vector and has its
            // own string. It reads `flag` through `this`, and so sees the change made by the test.
            auto ready = [this, big, label] { return flag && big->size() == 100 && label.size() == 64; };
            co_await WaitUntil{ready};
            ++resumed;
        }
    };
    World world;
    auto* w = world.GetScene().CreateGameObject("w")->AddComponent<Waiter>();
    w->StartRoutine(w->Run());
    world.RunFor(0.1);
    EXPECT_EQ(w->resumed, 0);
    w->flag = true;
    world.Tick(kFrame);
    EXPECT_EQ(w->resumed, 1);
}

} // namespace
