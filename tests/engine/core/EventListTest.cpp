#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/EventList.h"

namespace {

// A raise calls the listeners as they stood when it began; changes made by listeners
// take effect from the next raise, also when a listener raises the event again.
TEST(EventListTest, ChangesMadeWhileRaisingTakeEffectFromTheNextRaise) {
    EventList<int> event;
    std::vector<std::string> calls;
    int second = 0, late = 0;
    const int first = event.Subscribe([&](int n) {
        calls.push_back("first " + std::to_string(n));
        if (n == 1) {
            event.Unsubscribe(second); // still called in this raise
            late = event.Subscribe([&](int m) { calls.push_back("late " + std::to_string(m)); });
            event.Raise(2); // begun after the change: sees it
        }
    });
    second = event.Subscribe([&](int n) { calls.push_back("second " + std::to_string(n)); });
    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first 2", "late 2", "second 1"}));
    EXPECT_EQ(event.Count(), 2u);

    calls.clear();
    event.Raise(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 3", "late 3"}));

    // A listener that removes itself and another is called once more, the other too.
    calls.clear();
    EventList<int> once;
    int self = 0, other = 0;
    self = once.Subscribe([&](int n) {
        calls.push_back("self " + std::to_string(n));
        once.Unsubscribe(self);
        once.Unsubscribe(other);
        once.Unsubscribe(self); // twice: ignored
    });
    other = once.Subscribe([&](int n) { calls.push_back("other " + std::to_string(n)); });
    once.Raise(1);
    once.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"self 1", "other 1"}));
    EXPECT_EQ(once.Count(), 0u);
    (void)first;
    (void)late;
}

TEST(EventListTest, AThrowingListenerLeavesTheListWhole) {
    EventList<> event;
    int calls = 0, throwing = 0;
    throwing = event.Subscribe([&] {
        event.Unsubscribe(throwing);
        throw std::runtime_error("listener failed");
    });
    (void)event.Subscribe([&] { ++calls; });
    EXPECT_THROW(event.Raise(), std::runtime_error);
    EXPECT_EQ(event.Count(), 1u);
    event.Raise();
    EXPECT_EQ(calls, 1);
}

} // namespace
