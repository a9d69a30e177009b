#include <gtest/gtest.h>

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
class CountingTutorialPoint : public Component, public ITutorialPoint {
public:
    void ApplyTutorial() override { ++applied; }
    [[nodiscard]] float WaitTimeOnReached() const override { return waitTimeOnReached; }
    int applied = 0;
    float waitTimeOnReached = 2.0f;
};

class MissionTest : public ::testing::Test, public HeadlessWorld {
protected:
    void SetUp() override {
        world.AddSystem(std::make_unique<TweenManager>());
        GameObject* panel = world.GetScene().CreateGameObject("Panel");
        panel->AddComponent<RectTransform>();
        notification = panel->AddComponent<MissionNotification>();
        notification->missionText = panel->AddComponent<Text>();
        manager = world.GetScene().CreateGameObject("Missions")->AddComponent<MissionManager>();
        manager->missionNotf = notification;
    }
    Mission& Add(GameEventState show, GameEventState complete, std::string text = "Do it") {
        Mission m;
        m.missionShowEvent = show;
        m.missionCompleteEvent = complete;
        m.missionText = std::move(text);
        GameObject* reward = world.GetScene().CreateGameObject("Reward");
        reward->SetActive(false);
        m.openListOnComplete = {reward};
        manager->missions.push_back(m);
        return manager->missions.back();
    }
    CountingTutorialPoint* AddPoint(Mission& m) {
        GameObject* o = world.GetScene().CreateGameObject("Point");
        m.tutorialPoint = o;
        return o->AddComponent<CountingTutorialPoint>();
    }
    // Seconds from now until the panel text is set.
    double TimeToShow() {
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
    broker.SetGameEventState(GameEventState::BuyRoom);
    EXPECT_TRUE(manager->missions[0].openListOnComplete[0]->ActiveSelf());
    EXPECT_EQ(manager->MissionProgressIndex(), 1);
    EXPECT_EQ(saved.GetMissionValue(), 1);
}

TEST_F(MissionTest, ASavedCountAtOrPastTheLastEntryLeavesTheListFinished) {
    for (int count : {2, 3, 7}) {
        MemorySaveStore s;
        RDataMission r{s};
        for (int n = 0; n < count; ++n) r.SetMissionValue();
        manager->missions.clear();
        AddThree();
        GameEventStateBroker b;
        manager->Construct(&r, &b);
        EXPECT_FALSE(manager->IsListening()) << count;
        b.SetGameEventState(GameEventState::CallCustomer);
        b.SetGameEventState(GameEventState::CleanRoom);
        EXPECT_EQ(r.GetMissionValue(), count);
    }
}

TEST_F(MissionTest, AListOfOneIsNeverRun) {
    Add(GameEventState::StartGame, GameEventState::BuyRoom);
    manager->Construct(&saved, &broker);
    EXPECT_FALSE(manager->IsListening());
}

TEST_F(MissionTest, ThePanelShowsHalfASecondAfterTheShowEvent) {
    AddThree();
    manager->Construct(&saved, &broker);
    broker.SetGameEventState(GameEventState::StartGame);
    EXPECT_NEAR(TimeToShow(), 0.5, 2 * kFrame);
    EXPECT_EQ(notification->missionText->text, "Buy a room");
}

TEST_F(MissionTest, ASelfCompletingMissionShowsAfterAQuarterSecond) {
    CountingTutorialPoint* point = AddPoint(Add(GameEventState::StartGame, GameEventState::Undefined));
    AddThree();
    manager->Construct(&saved, &broker);
    broker.SetGameEventState(GameEventState::StartGame);
    EXPECT_NEAR(TimeToShow(), 0.25, 2 * kFrame);
    EXPECT_EQ(point->applied, 1);
    world.RunFor(point->waitTimeOnReached, kFrame);
    EXPECT_EQ(manager->MissionProgressIndex(), 1);
    EXPECT_FALSE(manager->missions[0].tutorialPoint->ActiveSelf());
}

TEST_F(MissionTest, EmptyTextShowsNoPanelButAppliesTheTutorialPoint) {
    CountingTutorialPoint* point = AddPoint(Add(GameEventState::StartGame, GameEventState::BuyRoom, ""));
    AddThree();
    manager->Construct(&saved, &broker);
    broker.SetGameEventState(GameEventState::StartGame);
    world.RunFor(0.6, kFrame);
    EXPECT_EQ(point->applied, 1);
    EXPECT_TRUE(notification->missionText->text.empty());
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
    for (Mission& m : manager->missions) points.push_back(AddPoint(m));
    manager->Construct(&saved, &broker);
    broker.SetGameEventState(GameEventState::StartGame);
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
    saved.SetMissionValue();
    manager->Construct(&saved, &broker);
    world.RunFor(0.6, kFrame);
    EXPECT_EQ(notification->missionText->text, "Call a patient");
    EXPECT_NE(manager->OpenMission(), nullptr);
    broker.SetGameEventState(GameEventState::CallCustomer);
    EXPECT_EQ(manager->OpenMission(), nullptr) << "between missions nothing is open";
}
