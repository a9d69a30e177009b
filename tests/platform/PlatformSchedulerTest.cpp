/*
 * Posts callbacks with delays and moves the clock by passing absolute times to Update, which runs
 * those that are due.
 */
#include <gtest/gtest.h>

#include "platform/PlatformScheduler.h"

// At 0.1 only the undelayed callback is due. The jump to 1.0 runs the rest by due time, and the
// two at 0.2 keep their posting order.
TEST(PlatformSchedulerTest, CallbacksRunOnlyInsideUpdateOnceDueInTimeOrder) {
    PlatformScheduler scheduler;
    std::vector<std::string> ran;
    scheduler.Post(0.5, [&] { ran.emplace_back("late"); });
    scheduler.Post(0.0, [&] { ran.emplace_back("now"); });
    scheduler.Post(0.2, [&] { ran.emplace_back("soon A"); });
    scheduler.Post(0.2, [&] { ran.emplace_back("soon B"); });
    EXPECT_TRUE(ran.empty()) << "never inside Post";
    scheduler.Update(0.1);
    EXPECT_EQ(ran, (std::vector<std::string>{"now"}));
    scheduler.Update(1.0);
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "soon A", "soon B", "late"}));
    EXPECT_EQ(scheduler.PendingCount(), 0u);
}

// Waiting for the next Update keeps a callback that posts itself again from holding one Update
// forever.
TEST(PlatformSchedulerTest, ACallbackPostedFromInsideRunsAtTheNextUpdate) {
    PlatformScheduler scheduler;
    int inner = 0;
    scheduler.Post(0.0, [&] { scheduler.Post(0.0, [&] { ++inner; }); });
    scheduler.Update(1.0);
    EXPECT_EQ(inner, 0);
    scheduler.Update(1.0);
    EXPECT_EQ(inner, 1);
}

// The callback is due at 10 + 1 = 11, and the earlier time 5 is ignored.
TEST(PlatformSchedulerTest, DelaysCountFromTheLastUpdateAndTheClockNeverGoesBack) {
    PlatformScheduler scheduler;
    scheduler.Update(10.0);
    bool ran = false;
    scheduler.Post(1.0, [&] { ran = true; });
    scheduler.Update(5.0);
    EXPECT_EQ(scheduler.Now(), 10.0);
    scheduler.Update(10.99);
    EXPECT_FALSE(ran);
    scheduler.Update(11.0);
    EXPECT_TRUE(ran);
}
