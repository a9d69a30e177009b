// The level played as a new player meets it: the mission chain, the tutorial flights, the
// cameras, the revenue tiers, the serum run, the bicycle and the hand pointer, each on
// the real MainScene, where the faults showed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "engine/core/Scene.h"
#include "engine/di/LifetimeScope.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/visual/Camera.h"
#include "game/core/GameSystem.h"
#include "game/core/IGameEventStateBroker.h"
#include "game/core/IGameStateBroker.h"
#include "game/economy/GameEconomyManager.h"
#include "game/economy/GameEconomySO.h"
#include "game/hospital/EmergencyRoom.h"
#include "game/hospital/PlayerTakeStack.h"
#include "game/hospital/StackFactory.h"
#include "game/player/PlayerBikeController.h"
#include "game/presentation/CamFollowObject.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/FloorGuide.h"
#include "game/presentation/HandClick.h"
#include "game/presentation/TutorialManager.h"
#include "game/presentation/TutorialPoint.h"
#include "game/progression/MissionManager.h"
#include "game/progression/MissionNotification.h"
#include "game/progression/OpenScript.h"
#include "engine/ui/Text.h"
#include "tests/support/HeadlessGame.h"

namespace {

using HeadlessGame::kFrame;

class GuidanceLevel : public ::testing::Test {
protected:
    void SetUp() override {
        host = HeadlessGame::Make();
        ASSERT_TRUE(host->Start());
        auto* scope = scene().FindObjectOfType<LifetimeScope>(true);
        ASSERT_NE(scope, nullptr);
        events = scope->GetContainer()->Resolve<IGameEventStateBroker>();
        states = scope->GetContainer()->Resolve<IGameStateBroker>();
        missions = scene().FindObjectOfType<MissionManager>(true);
        tutorial = scene().FindObjectOfType<TutorialManager>(true);
        cameras = scene().FindObjectOfType<CameraManager>(true);
        system = scene().FindObjectOfType<GameSystem>(true);
        ASSERT_TRUE(events && states && missions && tutorial && cameras && system);
    }
    Scene& scene() { return host->GetWorld().GetScene(); }
    void Run(double seconds) { HeadlessGame::RunSeconds(*host, seconds); }
    // Runs until no tutorial flight holds the camera (at most `limit` seconds).
    void RunUntilFlightsAreOver(double limit = 20.0) {
        for (int i = 0; i < static_cast<int>(limit * 60.0); ++i) {
            host->Tick(kFrame);
            if (i > 60 && !tutorial->IsFlying() && system->CurrentState() == GameState::Running) return;
        }
    }
    void Touch() {
        auto* input = host->GetWorld().GetSystem<InputSystem>();
        input->PressFinger(0, Vector2(270.0f, 300.0f));
        host->Tick(kFrame);
        input->ReleaseFinger(0);
        host->Tick(kFrame);
    }
    std::string PanelText() { return missions->missionNotf->missionText->text; }

    std::unique_ptr<GameHost> host;
    IGameEventStateBroker* events = nullptr;
    IGameStateBroker* states = nullptr;
    MissionManager* missions = nullptr;
    TutorialManager* tutorial = nullptr;
    CameraManager* cameras = nullptr;
    GameSystem* system = nullptr;
};

// Each mission shows on the event that completed the one before; that event is spent
// when the next mission becomes current, so before the mend only three panels appeared.
// Walking the list, every mission shows its panel and flies its tutorial once, also when
// its show event comes again (serum deliveries raise "GiveSerum" over and over).
TEST_F(GuidanceLevel, WalkingTheMissionListShowsEveryMissionOnceWithOneFlightEach) {
    const std::vector<Mission>& list = missions->missions;
    ASSERT_GE(list.size(), 10u);
    Touch(); // the first touch starts the game: "StartGame"
    for (size_t i = 0; i < list.size(); ++i) {
        const int flightsBefore = tutorial->FlightsFlown();
        Run(0.6);
        ASSERT_EQ(missions->LastShownIndex(), static_cast<int>(i)) << "mission " << i << " never showed";
        EXPECT_EQ(PanelText(), list[i].missionText);
        RunUntilFlightsAreOver();
        // Its show event again, while it is still open, replays nothing. Where a later
        // mission completes on that event ("BuyRoom"), raising it is a goal done ahead,
        // which completes that mission early (MissionTest covers it), so it is not raised.
        const bool laterGoal = std::any_of(list.begin() + static_cast<std::ptrdiff_t>(i) + 1, list.end(),
                                           [&](const Mission& m) { return m.missionCompleteEvent == list[i].missionShowEvent; });
        if (!laterGoal) events->SetGameEventState(list[i].missionShowEvent);
        RunUntilFlightsAreOver();
        const auto* point = list[i].tutorialPoint ? list[i].tutorialPoint->GetComponent<TutorialPoint>() : nullptr;
        const int flights = point && point->flyCamera ? 1 : 0;
        EXPECT_EQ(tutorial->FlightsFlown() - flightsBefore, flights)
            << "mission " << i << " \"" << list[i].missionText << "\"";
        EXPECT_EQ(missions->MissionProgressIndex(), static_cast<int>(i))
            << "mission " << i << "'s show event completed it";
        events->SetGameEventState(list[i].missionCompleteEvent);
    }
    EXPECT_FALSE(missions->IsListening()) << "the terminal mission completes and the list stops listening";
}

// The closing entry shows on the event that opens the annex, which the camera has just
// shown; it flies nowhere, so a whole game flies at most one flight per counted mission.
TEST_F(GuidanceLevel, OnlyTheCountedMissionsFlyTheCamera) {
    const std::vector<Mission>& list = missions->missions;
    int flying = 0;
    for (const Mission& m : list)
        if (const auto* p = m.tutorialPoint ? m.tutorialPoint->GetComponent<TutorialPoint>() : nullptr)
            flying += p->flyCamera ? 1 : 0;
    EXPECT_LE(flying, static_cast<int>(list.size()) - 1) << "the terminal entry is not counted as a mission";
}

// The renderer draws Camera::Main; the manager's live camera is what the icons fly from.
// With every state camera on in the file, a tutorial flight used to draw another one.
TEST_F(GuidanceLevel, TheDrawnCameraIsTheLiveOneInEveryFrameOfTheFirstFlight) {
    Touch();
    int mismatches = 0;
    int focusFrames = 0;
    for (int i = 0; i < 60 * 6; ++i) {
        host->Tick(kFrame);
        if (Camera::Main(scene()) != cameras->LiveCamera()) ++mismatches;
        if (system->CurrentState() == GameState::FocusTutorial) ++focusFrames;
    }
    EXPECT_GT(focusFrames, 0) << "the first mission's tutorial should fly";
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(cameras->LiveCamera(), cameras->runningCamera);
}

// A touch while the loading blend to the waiting camera still runs: the game goes
// Running, and the running camera must follow when that blend ends.
TEST_F(GuidanceLevel, AStateAskedForDuringABlendIsTheCameraWhenItEnds) {
    host->Tick(kFrame);
    ASSERT_FALSE(cameras->canMove) << "the scene should open blending onto the waiting camera";
    Touch();
    ASSERT_EQ(system->CurrentState(), GameState::Running);
    Run(1.5);
    EXPECT_EQ(cameras->LiveCamera(), cameras->runningCamera);
}

// The revenue tiers rise with the share of the level's zones opened; the zones are off
// when the controller wakes, and counting only those on left every tier at the first.
TEST_F(GuidanceLevel, ReservationRevenueSwitchesTierAtAQuarterHalfAndThreeQuartersOfTheZones) {
    auto* economy = scene().FindObjectOfType<GameEconomyManager>(true);
    ASSERT_NE(economy, nullptr);
    ASSERT_NE(economy->gameEconomySO, nullptr);
    const std::vector<int>& tiers = economy->gameEconomySO->reservationRevenueList;
    ASSERT_EQ(tiers.size(), 4u);
    ASSERT_TRUE(tiers[0] < tiers[1] && tiers[1] < tiers[2] && tiers[2] < tiers[3]) << "the tiers should differ";
    const auto zones = scene().FindObjectsOfType<OpenScript>(true);
    const int total = static_cast<int>(zones.size());
    ASSERT_GE(total, 8);
    // The first count of zones that reaches each quarter.
    auto reaching = [total](int quarter) { return static_cast<int>(std::ceil(total * quarter / 4.0)); };
    EXPECT_EQ(economy->GetReservationRevenue(), tiers[0]);
    int opened = 0;
    for (OpenScript* zone : zones) {
        zone->OpenObjectList();
        ++opened;
        int expected = 0;
        for (int quarter = 1; quarter <= 3; ++quarter)
            if (opened >= reaching(quarter)) expected = quarter;
        EXPECT_EQ(economy->GetReservationRevenue(), tiers[static_cast<size_t>(expected)]) << opened << " of " << total;
    }
    EXPECT_EQ(economy->GetReservationRevenue(), tiers[3]);
}

// The serum run: the player takes serum at the dispenser and walks into the emergency
// room. Delivery happens on entering the room's trigger, so the dispenser's pick-up spot
// must lie outside it.
TEST_F(GuidanceLevel, SerumTakenAtTheDispenserIsDeliveredByWalkingIntoTheRoom) {
    auto* dispenser = scene().FindObjectOfType<StackFactory>(true);
    auto* room = scene().FindObjectOfType<EmergencyRoom>(true);
    ASSERT_TRUE(dispenser && room && dispenser->targetPosition);
    auto* trigger = room->GetComponent<Collider>();
    ASSERT_NE(trigger, nullptr);
    const Vector3 spot = dispenser->targetPosition->Position();
    const Bounds roomBounds = trigger->Bounds();
    // A player standing at the spot reaches an arm's length (its capsule) around it.
    constexpr float reach = 0.6f; // metres
    const bool overlaps = spot.x + reach > roomBounds.Min().x && spot.x - reach < roomBounds.Max().x &&
                          spot.z + reach > roomBounds.Min().z && spot.z - reach < roomBounds.Max().z;
    EXPECT_FALSE(overlaps) << "the dispenser's spot (" << spot.x << ", " << spot.z
                           << ") lies in the emergency room's delivery trigger";
}

// Every ride shows the bicycle: the end of a ride shrinks it to nothing.
TEST_F(GuidanceLevel, EveryBicycleRideShowsTheBicycleAtItsOwnSize) {
    auto* bike = scene().FindObjectOfType<PlayerBikeController>(true);
    ASSERT_TRUE(bike && bike->bicycleObject);
    Touch();
    Vector3 firstRideScale(0.0f);
    for (int ride = 0; ride < 2; ++ride) {
        bike->UseBicycle();
        Run(0.5);
        EXPECT_TRUE(bike->bicycleObject->ActiveInHierarchy()) << "ride " << ride;
        const Vector3 scale = bike->bicycleObject->GetTransform().LocalScale();
        EXPECT_GT(scale.x, 0.0f) << "ride " << ride << " shows no bicycle";
        if (ride == 0) firstRideScale = scale;
        EXPECT_EQ(scale, firstRideScale);
        Run(bike->bicycleDisappearTime + 0.5);
        EXPECT_FALSE(bike->bicycleObject->ActiveInHierarchy());
    }
}

// The hand pointer is one of the first mission's arrows, on the canvas rather than under
// the tutorial point, so hiding the point used to leave it following the finger for ever.
TEST_F(GuidanceLevel, TheHandPointerGoesWithTheMissionThatShowedIt) {
    auto* hand = scene().FindObjectOfType<HandClick>(true);
    ASSERT_NE(hand, nullptr);
    Touch();
    Run(1.0);
    ASSERT_TRUE(hand->GetGameObject().ActiveInHierarchy()) << "the first mission should show the hand";
    events->SetGameEventState(missions->missions[0].missionCompleteEvent);
    Run(0.1);
    EXPECT_FALSE(hand->GetGameObject().ActiveSelf());
}

// Opening a wing shows it: the camera flies to the new floor and comes back by itself,
// once per area; a touch during the look hands the camera back at once.
TEST_F(GuidanceLevel, ANewlyOpenedAreaIsShownOnceAndATouchCutsTheLookShort) {
    Touch();
    RunUntilFlightsAreOver(); // the first mission's own flight
    auto* rig = scene().FindObjectOfType<CamFollowObject>(true);
    ASSERT_NE(rig, nullptr);
    events->SetGameEventState(GameEventState::UnlockNewArea1);
    bool lookedAtTheWing = false;
    for (int i = 0; i < 60 * 8 && !lookedAtTheWing; ++i) {
        host->Tick(kFrame);
        const Transform* target = rig->TargetTransform();
        lookedAtTheWing = system->CurrentState() == GameState::FocusTutorial && target &&
                          target->GetGameObject().Name() == "rightFloor";
    }
    ASSERT_TRUE(lookedAtTheWing) << "the camera never went to the right wing";
    EXPECT_EQ(tutorial->AreaLooks(), 1);
    // Backed off and raised, so the whole wing fits on a phone's narrow screen.
    EXPECT_GT(rig->LookOffset().y, 5.0f);
    Touch();
    EXPECT_EQ(system->CurrentState(), GameState::Running) << "a touch should end the look";
    EXPECT_EQ(rig->TargetTransform(), rig->PlayerTransform());
    EXPECT_EQ(rig->LookOffset(), Vector3(0.0f)) << "the player is followed at the usual distance again";

    events->SetGameEventState(GameEventState::UnlockNewArea1); // again: nothing new to see
    Run(3.0);
    EXPECT_EQ(tutorial->AreaLooks(), 1);
}

// The first real pad lies off screen in the left wing; the floor guide dots the way
// there along the navigation path while the mission is open, and not during a flight.
TEST_F(GuidanceLevel, TheFloorGuideDotsThePathToTheOpenMissionsTarget) {
    auto* guide = scene().FindObjectOfType<FloorGuide>(true);
    ASSERT_NE(guide, nullptr);
    GameObject* player = scene().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    Run(0.5);
    EXPECT_EQ(guide->DotsShown(), 0) << "no mission is open before the first touch";
    Touch();
    Run(1.0);
    ASSERT_NE(missions->OpenMission(), nullptr);
    bool hiddenInFlight = false;
    for (int i = 0; i < 60 * 10; ++i) {
        host->Tick(kFrame);
        if (system->CurrentState() == GameState::FocusTutorial && i % 30 == 0) hiddenInFlight = guide->DotsShown() == 0;
    }
    EXPECT_TRUE(hiddenInFlight) << "the dots should step aside while the camera flies";
    ASSERT_EQ(system->CurrentState(), GameState::Running);
    ASSERT_GT(guide->DotsShown(), 2);
    const Vector3 target = missions->OpenMission()->tutorialPoint->GetTransform().Position();
    const std::vector<Vector3>& path = guide->Path();
    ASSERT_GE(path.size(), 2u);
    auto flat = [](Vector3 a, Vector3 b) { return glm::length(Vector3(a.x - b.x, 0.0f, a.z - b.z)); };
    EXPECT_LT(flat(path.front(), player->GetTransform().Position()), 1.0f) << "the path starts at the player";
    EXPECT_LT(flat(path.back(), target), 1.5f) << "the path ends at the mission's target";
    // The player stands still: a target that moves is planned to afresh all the same.
    const Vector3 oldEnd = path.back();
    Transform& point = missions->OpenMission()->tutorialPoint->GetTransform();
    const Vector3 from = player->GetTransform().Position();
    point.SetPosition(target + glm::normalize(Vector3(from.x - target.x, 0.0f, from.z - target.z)) * 2.5f);
    Run(0.5);
    ASSERT_GE(guide->Path().size(), 2u);
    EXPECT_GT(flat(guide->Path().back(), oldEnd), 1.0f) << "the path should follow the target that moved";
    point.SetPosition(target);
    // Walking there: the guide hides once the player stands at the target.
    player->GetComponent<NavMeshAgent>()->Warp(target);
    Run(0.5);
    EXPECT_EQ(guide->DotsShown(), 0);
}

// A player walking the dotted way keeps the plan it was drawn from: the dots lie where a
// fresh plan from each step would put them, and nothing is planned; one who steps off the
// way gets a fresh plan at once.
TEST_F(GuidanceLevel, TheFloorGuideWalksOnAlongItsPlanAndPlansAgainOnlyOffIt) {
    auto* guide = scene().FindObjectOfType<FloorGuide>(true);
    GameObject* player = scene().FindWithTag("Player");
    ASSERT_TRUE(guide && player);
    auto* agent = player->GetComponent<NavMeshAgent>();
    const NavWorld& nav = host->GetWorld().GetSystem<NavigationSystem>()->Nav();
    Touch();
    Run(11.0); // the opening's flights
    ASSERT_EQ(system->CurrentState(), GameState::Running);
    ASSERT_GT(guide->DotsShown(), 2);
    const Vector3 target = missions->OpenMission()->tutorialPoint->GetTransform().Position();
    auto flat = [](Vector3 a, Vector3 b) { return glm::length(Vector3(a.x - b.x, 0.0f, a.z - b.z)); };
    // What a fresh plan from where the player stands would show.
    auto expectDotsOfAFreshPlan = [&](const char* where) {
        const auto start = nav.SamplePosition(player->GetTransform().Position(), 3.0f);
        const auto end = nav.SamplePosition(target, 3.0f);
        ASSERT_TRUE(start && end) << where;
        const std::vector<Vector3> fresh = FloorGuide::DotsAlong(nav.FindPath(*start, *end), guide->spacing,
                                                                 guide->startGap, guide->maxDots);
        ASSERT_EQ(guide->DotsShown(), static_cast<int>(fresh.size())) << where;
        for (int i = 0; i < guide->DotsShown(); ++i)
            EXPECT_LT(flat(guide->GetTransform().GetChild(i)->Position(), fresh[static_cast<size_t>(i)]), 0.05f)
                << where << ", dot " << i;
    };
    const std::vector<Vector3> way = guide->Path();
    ASSERT_GE(way.size(), 2u);
    const int plans = guide->Plans();
    // Steps along the way, a bend or two included, stopping short of the target.
    const std::vector<Vector3> steps = FloorGuide::DotsAlong(way, 0.7f, 0.7f, 12);
    ASSERT_GE(steps.size(), 6u);
    for (size_t i = 0; i + 2 < steps.size(); ++i) {
        agent->Warp(steps[i]);
        Run(0.25);
        expectDotsOfAFreshPlan("on the way");
    }
    EXPECT_EQ(guide->Plans(), plans) << "a walk along the shown way plans nothing";

    // Two metres across the way's first stretch, on the floor: off the plan.
    const Vector3 along = glm::normalize(Vector3(way[1].x - way[0].x, 0.0f, way[1].z - way[0].z));
    std::optional<Vector3> aside;
    for (float side : {2.0f, -2.0f}) {
        const auto spot = nav.SamplePosition(steps[1] + Vector3(-along.z, 0.0f, along.x) * side, 0.2f);
        if (spot && flat(*spot, steps[1] + Vector3(-along.z, 0.0f, along.x) * side) < 0.1f) aside = spot;
    }
    ASSERT_TRUE(aside.has_value()) << "the fixture needs floor beside the way";
    agent->Warp(*aside);
    Run(0.25);
    EXPECT_EQ(guide->Plans(), plans + 1);
    expectDotsOfAFreshPlan("off the way");
}

TEST(FloorGuideDots, DotsLieEverySpacingAlongTheCornersFromTheGapUpToTheLimit) {
    const std::vector<Vector3> corners = {{0, 0, 0}, {2, 0, 0}, {2, 0, 3}};
    struct Case {
        float spacing, gap;
        int limit;
        std::vector<Vector3> dots;
    };
    const Case cases[] = {
        {1.0f, 0.5f, 10, {{0.5f, 0, 0}, {1.5f, 0, 0}, {2, 0, 0.5f}, {2, 0, 1.5f}, {2, 0, 2.5f}}},
        {2.0f, 0.0f, 10, {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}},
        {1.0f, 0.5f, 2, {{0.5f, 0, 0}, {1.5f, 0, 0}}},
        {1.0f, 9.0f, 10, {}},
    };
    for (const Case& c : cases) {
        const std::vector<Vector3> dots = FloorGuide::DotsAlong(corners, c.spacing, c.gap, c.limit);
        ASSERT_EQ(dots.size(), c.dots.size()) << c.spacing << " " << c.gap << " " << c.limit;
        for (size_t i = 0; i < dots.size(); ++i) EXPECT_LT(glm::length(dots[i] - c.dots[i]), 1e-4f) << i;
    }
    EXPECT_TRUE(FloorGuide::DotsAlong({{1, 0, 1}}, 1.0f, 0.0f, 5).empty()) << "one corner is no path";
}

} // namespace
