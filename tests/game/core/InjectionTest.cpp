/*
 * Checks which components the container hands services to, and what happens when it cannot. Tests
 * place objects with Injector markers, call Build(), and then look at what the components below
 * the markers received. Changes made through the resolved brokers must also show in the game and
 * event systems, which mirror the current state. The last tests follow a trigger that raises its
 * event through the nearest controller above it.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/core/GameEventController.h"
#include "game/core/GameEventTrigger.h"
#include "game/core/GameStateBroker.h"
#include "game/core/Injector.h"
#include "game/save/RDataMoney.h"
#include "tests/game/core/CoreScene.h"

namespace {

// Counts its injections and keeps what it received.
class Probe : public Component {
public:
    // The parameter types of Construct are the request: Invoke looks up a service for each and
    // calls it with them.
    void Inject(IObjectResolver& resolver) override { resolver.Invoke(this, &Probe::Construct); }
    int injections = 0;
    IGameStateBroker* broker = nullptr;
    RDataMoney* money = nullptr;

private:
    void Construct(IGameStateBroker* gameStateBroker, RDataMoney* rDataMoney) {
        broker = gameStateBroker;
        money = rDataMoney;
        ++injections;
    }
};

// Asks for the broker's class instead of its interface.
class WrongAsker : public Component {
public:
    void Inject(IObjectResolver& resolver) override { resolver.Invoke(this, &WrongAsker::Construct); }

private:
    void Construct(GameStateBroker*) {}
};

class InjectionTest : public ::testing::Test, public CoreScene {};

TEST_F(InjectionTest, ServicesReachComponentsAndTheGameSystemMirrors) {
    // Written to the store before the record is made, so reading 120 back shows that the record
    // takes its value from the save.
    store.SetInt(RDataMoney::RData::Money, 120);
    GameObject* marked = Make("marked");
    marked->AddComponent<Injector>();
    auto* probe = marked->AddComponent<Probe>();
    ASSERT_TRUE(Build());
    ASSERT_NE(probe->broker, nullptr);
    EXPECT_EQ(probe->money->GetMoneyValue(), 120);
    EXPECT_EQ(probe->money, Resolver().Resolve<RDataMoney>());
    EXPECT_EQ(Resolver().Resolve<IGameSystem>(), gameSystem);
    EXPECT_EQ(Resolver().Resolve<IPoolFactory>(), poolFactory);

    probe->broker->SetGameRunning();
    // The mirror moves its current state to the previous one on each change: WaitingToStart then
    // Running here, Running then FocusUI after the next call.
    EXPECT_EQ(gameSystem->PrevState(), GameState::WaitingToStart);
    EXPECT_EQ(gameSystem->CurrentState(), GameState::Running);
    gameSystem->SetGameFocusUI(); // controls go through the broker
    EXPECT_EQ(gameSystem->PrevState(), GameState::Running);
    EXPECT_EQ(gameSystem->currentGameState, GameState::FocusUI);
    Resolver().Resolve<IGameEventStateBroker>()->SetGameEventState(GameEventState::BuyCafe);
    EXPECT_EQ(gameEventSystem->CurrentState(), GameEventState::BuyCafe);
}

TEST_F(InjectionTest, MarkersDecideWhatIsInjected) {
    GameObject* twice = Make("twoMarkers");
    twice->AddComponent<Injector>();
    // Both markers cover the same Probe, yet it must be injected once, since a second Construct
    // would repeat whatever setup it does.
    twice->AddComponent<Injector>();
    auto* once = twice->AddComponent<Probe>();

    GameObject* closedArea = Make("closedArea", twice);
    closedArea->SetActive(false);
    // A switched-off area below an active marker is injected during Build() as well, so its
    // components have their services before the area is opened.
    auto* below = Make("room", closedArea)->AddComponent<Probe>(); // inactive, below a marker

    GameObject* offMarker = Make("offMarker");
    offMarker->AddComponent<Injector>();
    auto* skipped = Make("child", offMarker)->AddComponent<Probe>();
    // Here the marker's own object is off, and then its child is skipped.
    offMarker->SetActive(false);

    auto* unmarked = Make("unmarked")->AddComponent<Probe>();
    ASSERT_TRUE(Build());
    EXPECT_EQ(once->injections, 1);
    EXPECT_EQ(below->injections, 1);
    EXPECT_EQ(skipped->injections, 0);
    EXPECT_EQ(unmarked->injections, 0);
}

// Services are looked up by the exact type they are exposed as. The request is met or refused
// during Build(), so a wrong type stops the start with its reason in the log.
TEST_F(InjectionTest, AskingForTheBrokerClassCannotBeSatisfied) {
    GameObject* marked = Make("marked");
    marked->AddComponent<Injector>();
    marked->AddComponent<WrongAsker>();
    LogCapture log;
    EXPECT_FALSE(Build());
    EXPECT_TRUE(log.Contains("cannot resolve GameStateBroker: it is registered but exposed only as IGameStateBroker"));
}

TEST_F(InjectionTest, MissingSaveStoreIsNamedWhenARecordIsNeeded) {
    // Taken away before Build(), because Probe's request for RDataMoney is what makes the
    // container need the store.
    world.SetService<ISaveStore>(nullptr);
    GameObject* marked = Make("marked");
    marked->AddComponent<Injector>();
    marked->AddComponent<Probe>();
    LogCapture log;
    EXPECT_FALSE(Build());
    EXPECT_TRUE(log.Contains("cannot make RDataMoney: the world has no save store"));
}

TEST_F(InjectionTest, TriggerRaisesOnEveryEnableThroughNearestController) {
    GameObject* zone = Make("zone");
    zone->AddComponent<Injector>();
    zone->AddComponent<GameEventController>();
    GameObject* contents = Make("contents", zone);
    contents->SetActive(false); // fields are set before the object switches on, as a scene file does
    contents->AddComponent<GameEventTrigger>()->gameEventState = GameEventState::ShowUnlockArea1;
    contents->SetActive(true);
    // Enabled at load, before the container exists: held until the controller starts.
    ASSERT_TRUE(Build());
    // This listener is added after Build() but before the first frame, so it still hears the event
    // held since load.
    std::vector<GameEventState> heard;
    Resolver().Resolve<IGameEventStateBroker>()->AddOnGameEventStateChange(
        [&](GameEventState e) { heard.push_back(e); });
    Frames(1);
    ASSERT_EQ(heard.size(), 1u);
    contents->SetActive(false);
    contents->SetActive(true);
    contents->SetActive(false);
    contents->SetActive(true);
    // One raise held from load plus one for each of the two times it is switched on again.
    // Switching off raises nothing.
    EXPECT_EQ(heard, std::vector<GameEventState>(3, GameEventState::ShowUnlockArea1));
}

TEST_F(InjectionTest, TriggerWithoutControllerSaysSo) {
    ASSERT_TRUE(Build());
    LogCapture log;
    // The object is active, so the trigger is enabled as soon as it is added and reports at once.
    // The log capture has to be in place before this line.
    Make("lonely")->AddComponent<GameEventTrigger>();
    EXPECT_TRUE(log.Contains("GameEventTrigger on 'lonely': no GameEventController on this object or its parents"));
}

} // namespace
