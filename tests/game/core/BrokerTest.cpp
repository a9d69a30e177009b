/*
 * Checks how game states, game events and two plain channels reach their listeners. The state
 * broker notifies only when the state really changes, while the event broker notifies on every
 * call, even for the same event again. Listeners are kept by id and can be added or removed while
 * a raise is running. Each test makes its own broker or handler, but the navmesh channel is
 * reached through static functions, so a listener left there would outlive its test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/EventHandler.h"
#include "game/core/GameEventStateBroker.h"
#include "game/core/GameStateBroker.h"
#include "game/core/StaticEventHandler.h"

namespace {

TEST(GameStateBrokerTest, ChangesNotifyInSubscriptionOrderAfterStoringAndEqualRequestsAreSilent) {
    GameStateBroker broker;
    std::vector<std::string> heard;
    broker.AddOnGameStateChange([&](GameState s) {
        // The first number is the state passed in, the second the state read back from the broker
        // during the call. "a1/1" therefore shows that the new state is stored before listeners
        // run.
        heard.push_back("a" + std::to_string(static_cast<int>(s)) + "/" +
                        std::to_string(static_cast<int>(broker.GetGameState())));
    });
    broker.AddOnGameStateChange([&](GameState s) { heard.push_back("b" + std::to_string(static_cast<int>(s))); });

    broker.SetGameRunning();
    broker.SetGameRunning(); // already Running: cameras and canvases must not reset
    broker.SetGameFocusUI();
    broker.SetGameLeftRoom(); // replaces the focus mode; modes do not stack
    // Four setter calls give three pairs, because the repeated Running adds nothing. Within each
    // pair "a" comes before "b", the order they subscribed in.
    EXPECT_EQ(heard, (std::vector<std::string>{"a1/1", "b1", "a6/6", "b6", "a3/3", "b3"}));
}

TEST(GameStateBrokerTest, EveryNamedSetterReachesItsState) {
    const std::vector<std::pair<void (GameStateBroker::*)(), GameState>> cases = {
        {&GameStateBroker::SetGameRunning, GameState::Running},
        {&GameStateBroker::SetGameRightRoom, GameState::RightRoom},
        {&GameStateBroker::SetGameLeftRoom, GameState::LeftRoom},
        {&GameStateBroker::SetGameFocusRoom, GameState::FocusRoom},
        {&GameStateBroker::SetGameFocusTutorial, GameState::FocusTutorial},
        {&GameStateBroker::SetGameFocusUI, GameState::FocusUI},
    };
    for (const auto& [setter, state] : cases) {
        // A new broker starts at WaitingToStart, which is not in the table, so each setter makes a
        // real change and must notify exactly once.
        GameStateBroker broker;
        std::vector<GameState> heard;
        broker.AddOnGameStateChange([&](GameState s) { heard.push_back(s); });
        (broker.*setter)();
        EXPECT_EQ(broker.GetGameState(), state);
        EXPECT_EQ(heard, std::vector<GameState>{state});
    }
}

TEST(GameStateBrokerTest, LateListenerGetsNoReplayAndStartResetsOnlyWhenNeeded) {
    GameStateBroker broker;
    int calls = 0;
    broker.Start(); // already waiting: nothing
    broker.SetGameRunning();
    broker.AddOnGameStateChange([&](GameState) { ++calls; });
    EXPECT_EQ(calls, 0);
    // Running goes back to WaitingToStart, which is a change, so the listener added after
    // SetGameRunning() gets its first call here.
    broker.Start();
    EXPECT_EQ(broker.GetGameState(), GameState::WaitingToStart);
    EXPECT_EQ(calls, 1);
}

TEST(GameEventStateBrokerTest, SameEventTwiceCallsListenersTwice) {
    GameEventStateBroker broker;
    std::vector<GameEventState> heard;
    broker.AddOnGameEventStateChange([&](GameEventState e) { heard.push_back(e); });
    broker.SetGameEventState(GameEventState::CallCustomer);
    broker.SetGameEventState(GameEventState::CallCustomer);
    EXPECT_EQ(heard, (std::vector<GameEventState>{GameEventState::CallCustomer, GameEventState::CallCustomer}));
    EXPECT_EQ(broker.GetGameEventState(), GameEventState::CallCustomer);
}

TEST(MulticastTest, RemovalByIdAndSnapshotDuringRaise) {
    GameEventStateBroker broker;
    std::vector<std::string> heard;
    // Declared before the first listener because that lambda captures it by reference. It is read
    // only when a raise runs, and by then the second subscription has filled it in.
    ListenerId second = 0;
    broker.AddOnGameEventStateChange([&](GameEventState) {
        heard.emplace_back("first");
        // Removing mid-raise only affects the next raise: the running one uses its snapshot.
        broker.RemoveOnGameEventStateChange(second);
        broker.AddOnGameEventStateChange([&](GameEventState) { heard.emplace_back("late"); });
    });
    second = broker.AddOnGameEventStateChange([&](GameEventState) { heard.emplace_back("second"); });
    broker.SetGameEventState(GameEventState::TakeSerum);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
    heard.clear();
    broker.SetGameEventState(GameEventState::TakeSerum);
    // In this raise "first" removes an id that is already gone, which must do no harm, and adds
    // another "late" that would be heard only from a third raise. That is why "late" appears once.
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "late"}));
}

TEST(ChannelTest, HealthAndBakeChannelsCallListenersOnlyWhileSubscribed) {
    EventHandler handler;
    float got = 0.0f;
    handler.Invoke_HealthChanged(1.0f); // nobody listens: nothing happens
    const ListenerId id = handler.AddHealthChanged([&](float amount) { got = amount; });
    handler.Invoke_HealthChanged(0.5f);
    EXPECT_FLOAT_EQ(got, 0.5f);
    handler.RemoveHealthChanged(id);
    handler.Invoke_HealthChanged(2.0f);
    EXPECT_FLOAT_EQ(got, 0.5f);

    int bakes = 0;
    StaticEventHandler::Invoke_BakeNavMesh();
    const ListenerId bake = StaticEventHandler::AddBakeNavMesh([&] { ++bakes; });
    StaticEventHandler::Invoke_BakeNavMesh();
    StaticEventHandler::RemoveBakeNavMesh(bake);
    StaticEventHandler::Invoke_BakeNavMesh();
    // Of the three requests only the middle one falls between adding and removing the listener.
    EXPECT_EQ(bakes, 1);
}

} // namespace
