/*
 * Checks what happens to a player in tagged trigger volumes, plus the bicycle ride and the
 * rebuilding of the navigation mesh. The zone tests place volumes along the x axis and move a
 * kinematic walker through them in small steps, so that physics reports each entry, stay and exit.
 * Results are read from the state broker, from fakes that record calls, or from captured log
 * lines. The bicycle and baker tests use the fixture's floor and player where they need them and
 * depend on exact timing.
 */
#include "PlayerFixture.h"

#include "engine/core/Log.h"
#include "game/core/StaticEventHandler.h"
#include "game/player/GateController.h"
#include "game/player/IPlayerStayTargets.h"
#include "game/player/NavMeshBaker.h"
#include "game/player/PlayerBikeController.h"
#include "game/player/PlayerRoomTrigger.h"
#include "game/player/PlayerStayCounter.h"
#include "game/player/Tags.h"

namespace {

// Stand-ins for the reception desk and a room part, counting what the player tells them.
class FakeReception : public Component, public IReceptionCalling {
public:
    bool isCalling = false;
    // Counted apart, so that a test can tell the repeated calls during a stay from the single call
    // on leaving.
    int trueCalls = 0;
    int falseCalls = 0;
    void SetCalling(bool calling) override {
        isCalling = calling;
        (calling ? trueCalls : falseCalls)++;
    }
};
class FakeRoomPart : public Component, public IRoomPartCleaning {
public:
    bool isCleaningCall = false;
    float cleanTime = 0.0f;
    int calls = 0;
    // Sets the same flag that SetCleaningCall changes, so isCleaningCall shows whether the latest
    // call asked for cleaning or paused it.
    void SetCleanTimeAndCall(float time) override {
        isCleaningCall = true;
        cleanTime = time;
        ++calls;
    }
    void SetCleaningCall(bool call) override { isCleaningCall = call; }
};

// A body walked along x by hand (a kinematic sphere of radius 0.3 m), and static trigger
// volumes 1 m thick along x.
class PlayerZonesTest : public PlayerFixture {
protected:
    GameObject* AddWalker(const char* tag, float x) {
        GameObject* o = scene().CreateGameObject(tag);
        o->SetTag(tag);
        o->GetTransform().SetPosition({x, 0, 0});
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetKinematic(true);
        rb->SetUseGravity(false);
        o->AddComponent<SphereCollider>()->radius = 0.3f;
        return o;
    }
    // The volume spans x - 0.5 to x + 0.5. With the walker's radius of 0.3 m, they touch while the
    // walker's centre is within about 0.8 m of x: for a volume at -5, from -4.2 to -5.8.
    GameObject* AddVolume(const char* tag, float x) {
        GameObject* o = scene().CreateGameObject(std::string(tag) + " volume");
        o->SetTag(tag);
        o->GetTransform().SetPosition({x, 0, 0});
        auto* box = o->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {1, 2, 4};
        return o;
    }
    // Walks in 5 cm steps, one frame each, through the given x positions.
    void Walk(GameObject* walker, std::initializer_list<float> xs) {
        float from = walker->GetTransform().Position().x;
        for (float to : xs) {
            // The count is cut to a whole number, but the last step still lands on the target,
            // because i / steps is then 1. Legs must be at least 5 cm long, since a shorter one
            // gives zero steps and no movement.
            const int steps = static_cast<int>(std::abs(to - from) / 0.05f);
            for (int i = 1; i <= steps; ++i) {
                walker->GetTransform().SetPosition({from + (to - from) * static_cast<float>(i) / static_cast<float>(steps), 0, 0});
                RunSeconds(kFrame * 2); // at least one physics step per position
            }
            from = to;
        }
    }
};

// One walk through a doorway. start has to fit the side of the doorway on which startX lies, and
// the path ends clear of both volumes. The expected end state depends on the side where the walker
// comes out, not on having touched the doorway.
struct DoorwayCase {
    const char* what;
    GameState start;
    float startX;
    std::vector<float> path;
    GameState end;
};

// A "LeftRoom" doorway at x = -5 and a "RightRoom" doorway at x = 5; the hall lies between.
TEST_F(PlayerZonesTest, DoorwaysSwitchTheWingStates) {
    const DoorwayCase cases[] = {
        {"hall into the left wing", GameState::Running, -3, {-7}, GameState::LeftRoom},
        {"into the left doorway and back to the hall", GameState::Running, -3, {-5, -3}, GameState::Running},
        {"left wing back into the hall", GameState::LeftRoom, -7, {-3}, GameState::Running},
        {"into the left doorway from the wing and back", GameState::LeftRoom, -7, {-5, -7}, GameState::LeftRoom},
        {"hall into the right wing", GameState::Running, 3, {7}, GameState::RightRoom},
        {"right wing back into the hall", GameState::RightRoom, 7, {3}, GameState::Running},
        {"into the right doorway and back to the wing", GameState::RightRoom, 7, {5, 7}, GameState::RightRoom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world.ResetScene();
        GameStateBroker broker;
        // The broker is put in its starting state before the trigger receives it, as if the player
        // had already been on that side.
        if (c.start == GameState::Running) broker.SetGameRunning();
        if (c.start == GameState::LeftRoom) broker.SetGameLeftRoom();
        if (c.start == GameState::RightRoom) broker.SetGameRightRoom();
        AddVolume(Tags::LEFTROOM, -5);
        AddVolume(Tags::RIGHTROOM, 5);
        GameObject* walker = AddWalker(Tags::PLAYER, c.startX);
        auto* trigger = walker->AddComponent<PlayerRoomTrigger>();
        trigger->Construct(&broker);
        for (float x : c.path) Walk(walker, {x});
        EXPECT_EQ(broker.GetGameState(), c.end);
        // The flag is set inside a doorway, and since each path ends outside, it has to be clear
        // again.
        EXPECT_FALSE(trigger->IsEntered());
    }
}

// Two doorways side by side share one flag: leaving the second after the first was left
// changes nothing, though on its own it would have meant the hall.
TEST_F(PlayerZonesTest, LeavingADoorwayWithoutTheFlagChangesNothing) {
    stateBroker.SetGameRunning();
    AddVolume(Tags::LEFTROOM, -5);
    // The walker meets this volume at about x = -5.2, before it leaves the first at about -5.8.
    // That first exit switches to LeftRoom and clears the flag, so the exit at about -6.8 finds no
    // flag and does nothing.
    AddVolume(Tags::RIGHTROOM, -6); // overlaps the walk right after the left doorway
    GameObject* walker = AddWalker(Tags::PLAYER, -3);
    walker->AddComponent<PlayerRoomTrigger>()->Construct(&stateBroker);
    std::vector<GameState> changes;
    // Subscribed after SetGameRunning, so the list holds only the changes made by the walk.
    stateBroker.AddOnGameStateChange([&](GameState s) { changes.push_back(s); });
    Walk(walker, {-8});
    EXPECT_EQ(changes, std::vector<GameState>{GameState::LeftRoom});
}

TEST_F(PlayerZonesTest, StayingAtTheReceptionCallsEveryStepAndLeavingStopsOnce) {
    GameObject* desk = AddVolume(Tags::RECEPTION, 0);
    auto* reception = desk->AddComponent<FakeReception>();
    GameObject* walker = AddWalker(Tags::PLAYER, -3);
    walker->AddComponent<PlayerStayCounter>()->playerDataSO = playerData;
    Walk(walker, {0});
    // Calls made while walking in are subtracted, so the check covers just the second of standing
    // still.
    const int before = reception->trueCalls;
    RunSeconds(1.0);
    // One second holds 50 steps; asking for 49 leaves room for a step that falls just outside the
    // measured time.
    EXPECT_GE(reception->trueCalls - before, 49) << "one call per 50 Hz physics step";
    EXPECT_TRUE(reception->isCalling);
    Walk(walker, {3});
    EXPECT_FALSE(reception->isCalling);
    EXPECT_EQ(reception->falseCalls, 1);
}

TEST_F(PlayerZonesTest, StandingOnARoomPartCleansItAndLeavingPauses) {
    GameObject* partObject = AddVolume(Tags::ROOMPART, 0);
    auto* part = partObject->AddComponent<FakeRoomPart>();
    GameObject* walker = AddWalker(Tags::PLAYER, -3);
    walker->AddComponent<PlayerStayCounter>()->playerDataSO = playerData;
    Walk(walker, {0});
    RunSeconds(0.5);
    // Half a second is about 25 physics steps, so more than 20 calls mean one per step and not one
    // on entry.
    EXPECT_GT(part->calls, 20);
    EXPECT_EQ(part->cleanTime, playerData->roomCleanSpeedTime);
    EXPECT_TRUE(part->isCleaningCall);
    Walk(walker, {3});
    EXPECT_FALSE(part->isCleaningCall);
}

TEST_F(PlayerZonesTest, TaggedVolumeWithoutItsComponentIsNamedOnce) {
    LogCapture log;
    AddVolume(Tags::RECEPTION, 0);
    GameObject* walker = AddWalker(Tags::PLAYER, -3);
    walker->AddComponent<PlayerStayCounter>()->playerDataSO = playerData;
    // Many physics steps pass inside the volume, and the walker also leaves it, yet the message
    // may appear only once.
    Walk(walker, {0, 3});
    int named = 0;
    // Each matching line adds 1, because the result of the comparison converts from bool to int.
    for (const auto& line : log.Lines())
        named +=
            line.find("'Reception volume' is tagged \"Reception\" but has no ReceptionManager") != std::string::npos;
    EXPECT_EQ(named, 1);
}

TEST_F(PlayerZonesTest, BicycleRideLastsItsTimeAndASecondBicycleRestartsIt) {
    BuildFloor();
    ASSERT_TRUE(surface->BuildNavMesh());
    AddJoystick();
    AddPlayer({0, 0, 0});
    mover->Construct(joystick, &stateBroker);
    GameObject* bicycle = scene().CreateGameObject("bicycle", &player->GetTransform());
    bicycle->SetActive(false);
    auto* bike = player->AddComponent<PlayerBikeController>();
    bike->bicycleObject = bicycle;
    bike->playerDataSO = playerData;
    bike->bicycleDisappearTime = 10.0f;

    bike->UseBicycle();
    EXPECT_TRUE(bicycle->ActiveSelf());
    EXPECT_EQ(mover->playerSpeed, playerData->withBikeMovementSpeed);
    EXPECT_TRUE(animator->GetBool(PlayerBikeController::ToPedal));
    RunSeconds(0.5);
    // The pedal layer blends in over about a second: near one half after 0.5 s and almost 1 after
    // 1.5 s.
    const float halfWay = animator->GetLayerWeight(PlayerBikeController::PedalLayer);
    EXPECT_GT(halfWay, 0.3f);
    EXPECT_LT(halfWay, 0.7f);
    RunSeconds(1.0);
    EXPECT_GT(animator->GetLayerWeight(PlayerBikeController::PedalLayer), 0.95f);

    RunSeconds(4.5); // 6 s into the first ride
    // Restarts the ride at 6 s, so its end moves from 10 s to 16 s. The check at 10.5 s falls
    // after the old end, and the one at 16.1 s just after the new one.
    bike->UseBicycle();
    RunSeconds(4.5); // 10.5 s after the first, 4.5 s into the second
    EXPECT_TRUE(bike->IsRiding()) << "the first ride's timer must not end the second";
    EXPECT_EQ(mover->playerSpeed, playerData->withBikeMovementSpeed);
    RunSeconds(5.6); // 10.1 s into the second
    // The end of the ride undoes all of its effects together: speed, animation flag, layer weight
    // and the visible bicycle.
    EXPECT_FALSE(bike->IsRiding());
    EXPECT_EQ(mover->playerSpeed, playerData->movementSpeed);
    EXPECT_FALSE(animator->GetBool(PlayerBikeController::ToPedal));
    EXPECT_EQ(animator->GetLayerWeight(PlayerBikeController::PedalLayer), 0.0f);
    EXPECT_FALSE(bicycle->ActiveSelf());
    EXPECT_EQ(bicycle->GetTransform().LocalScale(), Vector3(0.0f));
}

TEST_F(PlayerZonesTest, RideShorterThanTheBlendEndsAtWeightZero) {
    AddPlayer({0, 0, 0});
    auto* bike = player->AddComponent<PlayerBikeController>();
    bike->playerDataSO = playerData;
    bike->bicycleDisappearTime = 0.3f;
    bike->UseBicycle();
    // The ride ends at 0.3 s, while the weight is still climbing. Running to 1.5 s passes the
    // point where that blend would have finished, so a blend left running would show as a weight
    // above zero.
    RunSeconds(1.5);
    EXPECT_EQ(animator->GetLayerWeight(PlayerBikeController::PedalLayer), 0.0f);
}

TEST_F(PlayerZonesTest, BakerMergesRequestsIntoOneBuildOnAQuietFrameUntilDestroyed) {
    BuildFloor();
    auto* baker = floor->AddComponent<NavMeshBaker>();
    auto* nav = world.GetSystem<NavigationSystem>();
    const int before = nav->RebuildCount();
    baker->Construct();
    EXPECT_EQ(nav->RebuildCount(), before); // asked for, not built yet
    RunSeconds(kFrame);
    // A loaded save's zones ask over consecutive frames: one build after the last.
    for (int frame = 0; frame < 3; ++frame) {
        // Two requests in one frame check merging within a frame, and the loop checks it across
        // frames. Each new request puts the build off again.
        StaticEventHandler::Invoke_BakeNavMesh();
        StaticEventHandler::Invoke_BakeNavMesh();
        RunSeconds(kFrame);
    }
    EXPECT_EQ(nav->RebuildCount(), before);
    // The first frame without a new request. The seven so far, one from Construct and six from the
    // loop, become a single build.
    RunSeconds(kFrame);
    EXPECT_EQ(nav->RebuildCount(), before + 1);
    // Ten more frames show that the request was used up and does not build again.
    RunSeconds(kFrame * 10);
    EXPECT_EQ(nav->RebuildCount(), before + 1);

    StaticEventHandler::Invoke_BakeNavMesh();
    // Builds within the call and also settles the request made just before it. If that stayed
    // pending, the frames below would bring the count to before + 3.
    baker->BakeNow(); // for code that must walk the new floor at once
    EXPECT_EQ(nav->RebuildCount(), before + 2);
    RunSeconds(kFrame * 3);
    EXPECT_EQ(nav->RebuildCount(), before + 2);

    scene().Destroy(floor);
    // Gives the destruction a frame to take effect before the event is raised again.
    RunSeconds(kFrame);
    // The event handler is static and outlives the scene's objects, so the baker has to be
    // unsubscribed by now and the count must not move.
    StaticEventHandler::Invoke_BakeNavMesh();
    RunSeconds(kFrame * 3);
    EXPECT_EQ(nav->RebuildCount(), before + 2);
}

TEST_F(PlayerZonesTest, BakerWithoutSurfaceSaysSoAndGoesOn) {
    LogCapture log;
    auto* baker = scene().CreateGameObject("no floor")->AddComponent<NavMeshBaker>();
    baker->Construct();
    // The message comes within the call, without a frame having run. The request below logs it a
    // second time, so the baker keeps answering events without a surface.
    EXPECT_EQ(log.Count("Null Nav Mesh Surface"), 1);
    StaticEventHandler::Invoke_BakeNavMesh();
    EXPECT_EQ(log.Count("Null Nav Mesh Surface"), 2);
}

} // namespace
