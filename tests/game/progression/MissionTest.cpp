/*
 * Drives the designed mission list with game events and checks what is shown, completed and saved.
 * A test fills the manager's list, calls Construct with a save and a broker, raises events and
 * lets time run, since panels appear after a short delay. Missions are chained: the event that
 * completes one is normally the show event of the next, and the last entry is an end marker that
 * is shown but never completed. The later tests cover goals reached before their mission comes up,
 * which are counted in the save and spent when it does.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameEventStateBroker.h"
#include "game/progression/ITutorialPoint.h"
#include "game/progression/MissionManager.h"
#include "game/progression/MissionNotification.h"
#include "game/save/RDataMission.h"
#include "tests/support/HeadlessWorld.h"

namespace {
// Counts how often the tutorial is applied, so a test can tell a mission shown once from one
// replayed. The wait is a plain field, so a test can run the clock for exactly that long.
class CountingTutorialPoint : public Component, public ITutorialPoint {
public:
    void ApplyTutorial() override { ++applied; }
    [[nodiscard]] float WaitTimeOnReached() const override { return waitTimeOnReached; }
    int applied = 0;
    float waitTimeOnReached = 2.0f;
};

class MissionTest : public ::testing::Test, public HeadlessWorld {
protected:
    // Construct is left to each test, because the manager reads its list there and the list has to
    // be complete first.
    void SetUp() override {
        world.AddSystem(std::make_unique<TweenManager>());
        GameObject* panel = world.GetScene().CreateGameObject("Panel");
        panel->AddComponent<RectTransform>();
        notification = panel->AddComponent<MissionNotification>();
        notification->missionText = panel->AddComponent<Text>();
        manager = world.GetScene().CreateGameObject("Missions")->AddComponent<MissionManager>();
        manager->missionNotf = notification;
    }
    // Returns a reference into the manager's vector. A further Add may move the elements, so use
    // the reference before adding again, as AddPoint(Add(...)) does.
    Mission& Add(GameEventState show, GameEventState complete, std::string text = "Do it") {
        Mission m;
        m.missionShowEvent = show;
        m.missionCompleteEvent = complete;
        m.missionText = std::move(text);
        GameObject* reward = world.GetScene().CreateGameObject("Reward");
        // The object starts switched off, so finding it active proves that the mission completed.
        reward->SetActive(false);
        m.openListOnComplete = {reward};
        manager->missions.push_back(m);
        return manager->missions.back();
    }
    // Pass the entry in the manager's list and not a copy, or the manager will not see the point.
    CountingTutorialPoint* AddPoint(Mission& m) {
        GameObject* o = world.GetScene().CreateGameObject("Point");
        m.tutorialPoint = o;
        return o->AddComponent<CountingTutorialPoint>();
    }
    // Seconds from now until the panel text is set.
    double TimeToShow() {
        // Ticks at most 199 frames and returns the time of the first one with text. The text must
        // be empty beforehand, or the first frame would count. If it never appears the result is
        // -1, which fails the callers' comparisons.
        for (int frame = 1; frame < 200; ++frame) {
            world.Tick(kFrame);
            if (!notification->missionText->text.empty()) return static_cast<float>(frame) * kFrame;
        }
        return -1;
    }
    void AddThree() {
        Add(GameEventState::StartGame, GameEventState::BuyRoom, "Buy a room");
        Add(GameEventState::BuyRoom, GameEventState::CallCustomer, "Call a patient");
        Add(GameEventState::CallCustomer, GameEventState::CleanRoom, "Clean");
    }

    RDataMission saved{store};
    GameEventStateBroker broker;
    MissionNotification* notification = nullptr;
    MissionManager* manager = nullptr;
};
} // namespace

TEST_F(MissionTest, CompletingTheFirstOfThreeSwitchesItsObjectsOnAndSavesOne) {
    AddThree();
    manager->Construct(&saved, &broker);
    // StartGame was not raised, so a mission can be completed without having been shown.
    broker.SetGameEventState(GameEventState::BuyRoom);
    EXPECT_TRUE(manager->missions[0].openListOnComplete[0]->ActiveSelf());
    EXPECT_EQ(manager->MissionProgressIndex(), 1);
    EXPECT_EQ(saved.GetMissionValue(), 1);
}

TEST_F(MissionTest, ASavedCountAtOrPastTheLastEntryLeavesTheListFinished) {
    // In a list of three the last entry has index 2, so 2 already stands on the end marker, 3 is
    // just past it and 7 far past it.
    for (int count : {2, 3, 7}) {
        MemorySaveStore s;
        RDataMission r{s};
        // Each call adds one to the saved count, so the loop brings it to count.
        for (int n = 0; n < count; ++n) r.SetMissionValue();
        manager->missions.clear();
        AddThree();
        GameEventStateBroker b;
        manager->Construct(&r, &b);
        EXPECT_FALSE(manager->IsListening()) << count;
        // These two events would complete the second and third entries if the manager still
        // listened; the saved count must not move.
        b.SetGameEventState(GameEventState::CallCustomer);
        b.SetGameEventState(GameEventState::CleanRoom);
        EXPECT_EQ(r.GetMissionValue(), count);
    }
}

// The single entry is also the last, so the list is finished from the start.
TEST_F(MissionTest, AListOfOneIsNeverRun) {
    Add(GameEventState::StartGame, GameEventState::BuyRoom);
    manager->Construct(&saved, &broker);
    EXPECT_FALSE(manager->IsListening());
}

TEST_F(MissionTest, ThePanelShowsHalfASecondAfterTheShowEvent) {
    AddThree();
    manager->Construct(&saved, &broker);
    broker.SetGameEventState(GameEventState::StartGame);
    // TimeToShow counts whole frames, so two frames of slack are allowed around the half second.
    EXPECT_NEAR(TimeToShow(), 0.5, 2 * kFrame);
    EXPECT_EQ(notification->missionText->text, "Buy a room");
}

TEST_F(MissionTest, ASelfCompletingMissionShowsAfterAQuarterSecond) {
    // Undefined as the complete event marks a mission that finishes by itself. It sits at index 0,
    // in front of the three ordinary ones.
    CountingTutorialPoint* point = AddPoint(Add(GameEventState::StartGame, GameEventState::Undefined));
    AddThree();
    manager->Construct(&saved, &broker);
    broker.SetGameEventState(GameEventState::StartGame);
    EXPECT_NEAR(TimeToShow(), 0.25, 2 * kFrame);
    EXPECT_EQ(point->applied, 1);
    // No event is raised here: once the point's own wait of 2 seconds is over, the index moves on
    // and the point's object is switched off.
    world.RunFor(point->waitTimeOnReached, kFrame);
    EXPECT_EQ(manager->MissionProgressIndex(), 1);
    EXPECT_FALSE(manager->missions[0].tutorialPoint->ActiveSelf());
}

TEST_F(MissionTest, EmptyTextShowsNoPanelButAppliesTheTutorialPoint) {
    CountingTutorialPoint* point = AddPoint(Add(GameEventState::StartGame, GameEventState::BuyRoom, ""));
    AddThree();
    manager->Construct(&saved, &broker);
    broker.SetGameEventState(GameEventState::StartGame);
    // 0.6 seconds is just past the half second delay, so a panel would have appeared by now.
    world.RunFor(0.6, kFrame);
    EXPECT_EQ(point->applied, 1);
    EXPECT_TRUE(notification->missionText->text.empty());
    // The panel's x is checked as well as its text, so an empty panel moving into view would also
    // fail.
    EXPECT_FLOAT_EQ(notification->GetComponent<RectTransform>()->AnchoredPosition().x, 0.0f);
}

TEST_F(MissionTest, ALaterMissionsShowEventIsIgnored) {
    AddThree();
    manager->Construct(&saved, &broker);
    broker.SetGameEventState(GameEventState::CallCustomer); // the third mission's show event
    world.RunFor(1.0, kFrame);
    EXPECT_TRUE(notification->missionText->text.empty());
    EXPECT_EQ(manager->MissionProgressIndex(), 0);
}

// The designer chains the list: each mission shows on the event that completed the one
// before. That event is spent when the next mission becomes current, so the next one must
// show at once instead of waiting for the event to come again.
TEST_F(MissionTest, AChainedListShowsEveryMissionOnceAsTheOneBeforeCompletes) {
    AddThree();
    std::vector<CountingTutorialPoint*> points;
    // The points are added after the whole list is built, so the references in this loop stay
    // valid.
    for (Mission& m : manager->missions) points.push_back(AddPoint(m));
    manager->Construct(&saved, &broker);
    broker.SetGameEventState(GameEventState::StartGame);
    // Two events are enough for three missions, as the last entry has nothing to follow it.
    const GameEventState completes[] = {GameEventState::BuyRoom, GameEventState::CallCustomer};
    for (size_t i = 0; i < 3; ++i) {
        world.RunFor(0.6, kFrame);
        EXPECT_EQ(manager->LastShownIndex(), static_cast<int>(i));
        EXPECT_EQ(notification->missionText->text, manager->missions[i].missionText);
        EXPECT_EQ(points[i]->applied, 1) << "mission " << i;
        if (i < 2) broker.SetGameEventState(completes[i]);
    }
}

TEST_F(MissionTest, AShowEventRaisedAgainDoesNotReplayTheMission) {
    Add(GameEventState::StartGame, GameEventState::BuyRoom);
    // The repeated event is this mission's show event but not its complete event, so raising it
    // again must neither advance the list nor apply the point a second time.
    CountingTutorialPoint* point = AddPoint(Add(GameEventState::BuyRoom, GameEventState::BuyCafe));
    Add(GameEventState::BuyCafe, GameEventState::CleanRoom);
    manager->Construct(&saved, &broker);
    broker.SetGameEventState(GameEventState::StartGame);
    world.RunFor(0.6, kFrame);
    for (int repeat = 0; repeat < 3; ++repeat) {
        broker.SetGameEventState(GameEventState::BuyRoom); // the first completes it, the rest repeat
        world.RunFor(0.6, kFrame);
    }
    EXPECT_EQ(manager->MissionProgressIndex(), 1);
    EXPECT_EQ(point->applied, 1);
}

// After a restart the mission reached is shown again: its show event was the complete
// event of the mission finished before the restart.
TEST_F(MissionTest, ARestartShowsTheMissionReachedWithoutWaitingForItsEventAgain) {
    AddThree();
    // One saved completion puts the manager at index 1, the second mission.
    saved.SetMissionValue();
    manager->Construct(&saved, &broker);
    world.RunFor(0.6, kFrame);
    EXPECT_EQ(notification->missionText->text, "Call a patient");
    EXPECT_NE(manager->OpenMission(), nullptr);
    broker.SetGameEventState(GameEventState::CallCustomer);
    // No time has passed since the event, so the next mission is current but not yet on the panel.
    EXPECT_EQ(manager->OpenMission(), nullptr) << "between missions nothing is open";
}

namespace {
using E = GameEventState;

// The expected index is also the expected saved count, since both rise by one with each completed
// mission.
struct AheadCase {
    const char* name;
    std::vector<E> events;
    int expectedIndex;
};
// Googletest finds this through the type's namespace and prints the case's name instead of its raw
// bytes.
void PrintTo(const AheadCase& c, std::ostream* os) { *os << c.name; }

// MissionTest already derives from testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MissionAheadTest : public MissionTest, public ::testing::WithParamInterface<AheadCase> {
protected:
    // The game's own opening, where players most often run ahead of the list.
    void AddOpening() {
        // The entries have indices 0 to 6, and BuyRoom completes three of them: 0, 3 and 5. Index
        // 6 is the end marker and so the highest value a case can expect.
        Add(E::StartGame, E::BuyRoom, "Open your first room");
        Add(E::BuyRoom, E::CallCustomer, "Call a patient");
        Add(E::CallCustomer, E::CleanRoom, "Clean the room");
        Add(E::CleanRoom, E::BuyRoom, "Open a second room");
        Add(E::BuyRoom, E::BuyReceptionist, "Hire a receptionist");
        Add(E::BuyReceptionist, E::BuyRoom, "Open a third room");
        Add(E::BuyRoom, E::BuyCafe, "The end"); // terminal
    }
    void Raise(const std::vector<E>& events) {
        for (E e : events) {
            broker.SetGameEventState(e);
            // 0.1 seconds is shorter than the delay before a panel, so events also arrive while a
            // mission is still waiting to be shown.
            world.RunFor(0.1, kFrame);
        }
    }
};

} // namespace

// A goal the player reached before its mission came up completes that mission when it
// does; before, "Hire a receptionist" after an early hire waited forever.
TEST_P(MissionAheadTest, AGoalDoneBeforeItsMissionCompletesItWhenItComesUp) {
    const AheadCase& c = GetParam();
    AddOpening();
    manager->Construct(&saved, &broker);
    Raise(c.events);
    // With the receptionist hired early, the room, the call and the cleaning bring the index to 3
    // and the hire is kept. The second room completes 3, the kept hire completes 4 at once, and
    // the index stops at 5, waiting for another room.
    EXPECT_EQ(manager->MissionProgressIndex(), c.expectedIndex);
    EXPECT_EQ(saved.GetMissionValue(), c.expectedIndex);
    // No list here asks for a second cleaning, so however many were done none stays kept.
    EXPECT_EQ(saved.GetDoneAhead("CleanRoom"), 0);
}

// In the last case the first room completes mission 0, and two more rooms and the hire are kept.
// The call and the cleaning then bring the index to 3, where a kept room, the hire and the other
// room carry it to 6. The case names become part of the test names, so they may hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Orders, MissionAheadTest,
    ::testing::Values(
        AheadCase{"InTheListsOrder",
                  {E::StartGame, E::BuyRoom, E::CallCustomer, E::CleanRoom, E::BuyRoom, E::BuyReceptionist},
                  5},
        AheadCase{"SecondRoomBeforeTheFirstClean", {E::StartGame, E::BuyRoom, E::CallCustomer, E::BuyRoom, E::CleanRoom}, 4},
        AheadCase{"ReceptionistHiredWhileTheListAsksForARoom",
                  {E::StartGame, E::BuyRoom, E::CallCustomer, E::BuyReceptionist, E::CleanRoom, E::BuyRoom},
                  5},
        // The purchase that completes a mission is spent there (the list's own order above
        // leaves the third room waiting); a further one is kept for it.
        AheadCase{"ARoomBoughtWhileTheListAsksForTheReceptionist",
                  {E::StartGame, E::BuyRoom, E::CallCustomer, E::CleanRoom, E::BuyRoom, E::BuyRoom, E::BuyReceptionist},
                  6},
        // Ten cleanings count once for the one mission that asks for a cleaning.
        AheadCase{"ARepeatedGoalCountsOncePerWaitingMission",
                  {E::StartGame, E::CleanRoom, E::CleanRoom, E::CleanRoom, E::BuyRoom, E::CallCustomer},
                  3},
        AheadCase{"TwoRoomsAheadCompleteTwoMissions",
                  {E::StartGame, E::BuyRoom, E::BuyRoom, E::BuyReceptionist, E::BuyRoom, E::CallCustomer,
                   E::CleanRoom},
                  6}),
    [](const ::testing::TestParamInfo<AheadCase>& param) { return std::string(param.param.name); });

TEST_F(MissionTest, AGoalDoneAheadIsKeptAcrossARestart) {
    Add(E::StartGame, E::BuyRoom);
    Add(E::BuyRoom, E::CleanRoom);
    Add(E::CleanRoom, E::BuyReceptionist);
    Add(E::BuyReceptionist, E::BuyCafe); // terminal
    manager->Construct(&saved, &broker);
    broker.SetGameEventState(E::BuyRoom);
    broker.SetGameEventState(E::BuyReceptionist); // ahead of the third mission
    // The kept goal is in the save as soon as the event has been raised, so it does not depend on
    // an orderly exit.
    EXPECT_EQ(saved.GetDoneAhead("BuyReceptionist"), 1);

    // The next run: a new manager over the same save.
    GameEventStateBroker nextBroker;
    // The first manager still exists in this world, but it listens to the old broker, so events
    // raised on nextBroker do not reach it.
    auto* next = world.GetScene().CreateGameObject("Missions again")->AddComponent<MissionManager>();
    next->missions = manager->missions;
    next->Construct(&saved, &nextBroker);
    EXPECT_EQ(next->MissionProgressIndex(), 1);
    nextBroker.SetGameEventState(E::CleanRoom);
    // One event moves the index by two: the cleaning completes entry 1, and the hire kept from the
    // run before completes entry 2 straight away.
    EXPECT_EQ(next->MissionProgressIndex(), 3);
    EXPECT_EQ(saved.GetMissionValue(), 3);
    EXPECT_EQ(saved.GetDoneAhead("BuyReceptionist"), 0) << "the kept goal is spent with its mission";
}

TEST_F(MissionTest, ASavedGoalCountOutsideWhatTheListCanUseIsClampedWithAWarning) {
    // One mission in this list asks for the receptionist, so at most one kept goal can be used: 99
    // becomes 1, and a negative count becomes 0.
    for (const auto& [stored, kept] : std::vector<std::pair<int, int>>{{-3, 0}, {99, 1}}) {
        manager->missions.clear();
        Add(E::StartGame, E::BuyRoom);
        Add(E::BuyRoom, E::BuyReceptionist);
        Add(E::BuyReceptionist, E::BuyCafe); // terminal
        // The value is written straight into the store, past the class that would normally count
        // it.
        store.SetInt(RDataMission::DoneAheadKey("BuyReceptionist"), stored);
        // The pass before has advanced the saved mission count, so it goes back to 0 to start
        // again at the first mission.
        store.SetInt(std::string(RDataMission::RData::Mission), 0);
        const LogCapture log;
        GameEventStateBroker fresh;
        // Each pass constructs a new manager with its own broker; the fixture's manager serves
        // here just to hold the list.
        auto* m = world.GetScene().CreateGameObject("Missions")->AddComponent<MissionManager>();
        m->missions = manager->missions;
        m->Construct(&saved, &fresh);
        EXPECT_TRUE(log.Contains("saved goals done ahead for BuyReceptionist")) << stored;
        fresh.SetGameEventState(E::BuyRoom);
        // The room completes the first mission, and a kept hire completes the second as well, so
        // the index is 1 for -3 and 2 for 99.
        EXPECT_EQ(m->MissionProgressIndex(), 1 + kept) << stored;
    }
}
