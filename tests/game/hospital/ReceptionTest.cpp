/*
 * Checks how the reception fills its queue over time and calls the patient at its head into a free
 * room. Once the game state is running, patients are spawned at intervals and walk to places one
 * unit apart; calling progress grows while the player or an active receptionist serves, somebody
 * waits and a room is free. A completed call reserves a room, takes payment, detaches the head and
 * moves the others up. The tests drive this by frame counts and read the queue, the bar, the
 * progress and a count of call events.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/core/GameEventStateBroker.h"
#include "game/core/GameStateBroker.h"
#include "game/economy/GameEconomyManager.h"
#include "game/economy/MoneySpawner.h"
#include "game/hospital/Customer.h"
#include "game/hospital/ExaminationRoom.h"
#include "game/hospital/ReceptionManager.h"
#include "game/hospital/RoomManager.h"
#include "tests/game/hospital/HospitalWorld.h"

namespace {

// A desk at the origin with its queue along -z, a spawn point off to the side, and
// examination rooms whose patient places lie far away, so called patients are still
// walking when the checks run.
class ReceptionTest : public ::testing::Test, public HospitalWorld {
protected:
    ReceptionTest() {
        // The money pile draws its notes from this pool, so the template has to be registered
        // before a patient pays.
        pools.templates[PoolsEnum::MoneyStatic] = MakeTemplate("Note", {{"id", "note"}, {"name", "Note"}});
        GameObject* economyObject = Make("Economy");
        economy = economyObject->AddComponent<GameEconomyManager>();
        economy->gameEconomySO = std::make_shared<GameEconomySO>();
        // The same amount at each index, so the tests do not depend on which entry is picked.
        economy->gameEconomySO->reservationRevenueList = {3, 3, 3, 3};
        pile = Make("Pile", nullptr, Vector3(3, 0, 0))->AddComponent<MoneySpawner>();
        pile->Construct(&pools);

        GameObject* roomsObject = Make("Rooms");
        rooms = roomsObject->AddComponent<RoomManager>();
        rooms->Construct(&events);

        GameObject* desk = Make("Reception");
        desk->SetTag("Reception");
        reception = desk->AddComponent<ReceptionManager>();
        reception->customerDataSO = std::make_shared<CustomerDataSO>();
        reception->customerDataSO->customerList = {patient};
        reception->receptionDataSO = std::make_shared<ReceptionDataSO>();
        reception->spawnPoint = &Make("Spawn", nullptr, Vector3(4, 0, -8))->GetTransform();
        reception->exitPoint = &Make("Exit", nullptr, Vector3(-20, 0, 0))->GetTransform();
        reception->callProgressBar = desk->AddComponent<ProgressBarController>();
        reception->callProgressBar->progressBarItems = Make("Bar", desk);
        // Hidden at first, so that a test can see the bar appear when the game starts running.
        reception->callProgressBar->progressBarItems->SetActive(false);
        reception->callProgressBar->progressBarImageFill =
            reception->callProgressBar->progressBarItems->AddComponent<Image>();
        reception->receptionist = Make("Receptionist", desk);
        // An active receptionist calls patients without the player. Tests switch this object on
        // for as long as they want automatic calls.
        reception->receptionist->SetActive(false);
        // Runs after the fields above are filled in, so the reception finds its data, points and
        // bar in place.
        reception->Construct(&states, &events, rooms);
        // Counts completed calls through the broadcast event, independently of the reception's own
        // fields.
        events.AddOnGameEventStateChange([this](GameEventState e) {
            if (e == GameEventState::CallCustomer) ++calls;
        });
    }

    // The room has no parts that could be dirty and its content is active, so it can be reserved
    // as soon as it is in the registry.
    ExaminationRoom* AddRoom(Vector3 at = Vector3(20, 0, 20)) {
        GameObject* o = Make("Room", &rooms->GetGameObject(), at);
        auto* room = o->AddComponent<ExaminationRoom>();
        Make("Content", o);
        room->customerHolder = &Make("Holder", o, at)->GetTransform();
        rooms->rooms.push_back(room);
        return room;
    }
    // Starts the game and waits until the queue holds `count` patients standing in their places.
    void FillQueue(int count) {
        states.SetGameRunning();
        // Allows 2 s for each spawn and 1.1 s for the last walk. Three patients take 7.1 s, which
        // ends before a fourth would appear at 8 s.
        RunSeconds(2.0 * count + 1.1);
        // A failed ASSERT leaves just this helper, not the calling test, which then goes on with a
        // queue of the wrong length.
        ASSERT_EQ(static_cast<int>(reception->customers.size()), count);
    }
    [[nodiscard]] float Fill() const { return reception->callProgressBar->progressBarImageFill->FillAmount(); }
    void StandAtDeskFor(int frames) {
        for (int i = 0; i < frames; ++i) {
            reception->SetCalling(true); // the stay counter does this every physics step
            world.Tick(kFrame);
        }
    }

    GameEconomyManager* economy = nullptr;
    MoneySpawner* pile = nullptr;
    RoomManager* rooms = nullptr;
    ReceptionManager* reception = nullptr;
    int calls = 0;
};

TEST_F(ReceptionTest, IdleUntilRunningThenShowsTheBarAndQueuesPatientsOneUnitApart) {
    RunSeconds(5.0);
    EXPECT_TRUE(reception->customers.empty());
    EXPECT_FALSE(reception->callProgressBar->progressBarItems->ActiveSelf());
    FillQueue(3);
    EXPECT_TRUE(reception->callProgressBar->progressBarItems->ActiveSelf());
    for (int i = 0; i < 3; ++i) {
        const Vector3 p = reception->customers[static_cast<size_t>(i)]->LocalPosition();
        // The places are -2, -3 and -4, counted from the desk.
        EXPECT_NEAR(p.z, -2.0f - static_cast<float>(i), 1e-4f);
        EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    }
    // Holds the place for the next arrival, -2 minus the queue length: with three waiting, that is
    // -5.
    EXPECT_FLOAT_EQ(reception->initialSpacing, -5.0f);
    GameObject& head = reception->customers[0]->GetGameObject();
    // One trigger each shows that the walk was started once and ended once, not restarted every
    // frame.
    EXPECT_EQ(head.GetComponent<Animator>()->TriggerCount("InitWalk"), 1);
    EXPECT_EQ(head.GetComponent<Animator>()->TriggerCount("Idle"), 1);
}

TEST_F(ReceptionTest, FullQueueSkipsSpawnsAndTheNextAttemptAfterACallFillsMinusSix) {
    FillQueue(5);
    // Two more spawn intervals pass with the queue at its limit of five, and neither may add a
    // patient.
    RunSeconds(4.0);
    EXPECT_EQ(reception->customers.size(), 5u);
    AddRoom();
    reception->receptionist->SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return calls == 1; }, 2.1));
    // Switched off straight after the first call, so a second one cannot shorten the queue
    // further.
    reception->receptionist->SetActive(false);
    EXPECT_EQ(reception->customers.size(), 4u);
    // Four patients hold -2 to -5, so the freed place at the end is -6.
    EXPECT_FLOAT_EQ(reception->initialSpacing, -6.0f);
    ASSERT_TRUE(RunUntil([&] { return reception->customers.size() == 5; }, 2.01));
    RunSeconds(1.1);
    EXPECT_NEAR(reception->customers.back()->LocalPosition().z, -6.0f, 1e-4f);
}

TEST_F(ReceptionTest, CallingPausesWithoutAFreeRoomOrPlayerAndResumesFromItsValue) {
    FillQueue(2);
    ExaminationRoom* room = AddRoom();
    StandAtDeskFor(30);
    // Despite the name, this is 30 frames, or 0.5 s, of a calling time of 2 s.
    const float halfway = reception->callProgress;
    EXPECT_NEAR(halfway, 0.5f, 0.02f);
    // Each entry removes one condition for calling and then restores it. The second needs no
    // resume step, because StandAtDeskFor sets the calling flag again.
    struct Pause {
        const char* why;
        std::function<void()> pause, resume;
    } pauses[] = {{"room taken", [&] { room->isEmpty = false; }, [&] { room->isEmpty = true; }},
                  {"player left", [&] { reception->SetCalling(false); }, [] {}}};
    for (const Pause& p : pauses) {
        p.pause();
        const float fill = Fill();
        for (int i = 0; i < 60; ++i) {
            // For the taken room the player stays at the desk, so the room alone is what stops the
            // progress.
            if (std::string(p.why) != "player left") reception->SetCalling(true);
            world.Tick(kFrame);
        }
        EXPECT_FLOAT_EQ(reception->callProgress, halfway) << p.why;
        EXPECT_FLOAT_EQ(Fill(), fill) << p.why;
        p.resume();
    }
    // With the first 30 frames this makes 119, or 1.983 s, just short of the calling time; two
    // more frames bring it to 2.017 s. The total works out only if the pauses neither added nor
    // lost progress.
    StandAtDeskFor(89);
    EXPECT_EQ(calls, 0);
    StandAtDeskFor(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(reception->callProgress, 0.0f);
    EXPECT_FALSE(reception->isCalling);
}

TEST_F(ReceptionTest, EmptyQueueAccruesNothingEvenWithThePlayerAtTheDesk) {
    AddRoom();
    // 120 frames are a whole calling time, and a room is free, so the missing patient is the sole
    // reason for zero progress. The game is not started, which keeps the queue empty.
    StandAtDeskFor(120);
    EXPECT_FLOAT_EQ(reception->callProgress, 0.0f);
}

TEST_F(ReceptionTest, ProgressExactlyAtTheCallingTimeCompletesTheCall) {
    FillQueue(1);
    AddRoom();
    // A duration in seconds despite its name. Both 0.25 and 0.5 are exact in binary floating
    // point, so the sum meets the limit without rounding and tells a >= comparison from a > one.
    reception->receptionDataSO->customerCallingSpeed = 0.5f;
    reception->SetCalling(true);
    world.Tick(0.25f);
    EXPECT_EQ(calls, 0);
    reception->SetCalling(true);
    world.Tick(0.25f); // 0.25 + 0.25 is exactly 0.5
    EXPECT_EQ(calls, 1);
}

TEST_F(ReceptionTest, ReceptionistCallsAloneOnePatientPerCallingTimeWhileRoomsAreFree) {
    FillQueue(3);
    // Two rooms for three patients: each call reserves one, so the third patient has to stay in
    // the queue.
    ExaminationRoom* rooms2[] = {AddRoom(Vector3(20, 0, 20)), AddRoom(Vector3(-20, 0, 20))};
    reception->receptionist->SetActive(true);
    RunSeconds(2.05);
    EXPECT_EQ(calls, 1);
    RunSeconds(2.0);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(rooms2[0]->isEmpty);
    EXPECT_FALSE(rooms2[1]->isEmpty);
    RunSeconds(4.0); // both rooms reserved: the bar holds
    EXPECT_EQ(calls, 2);
}

TEST_F(ReceptionTest, CalledHeadPaysWalksToTheRoomAndTheNextBecomesHeadAtMinusTwo) {
    FillQueue(3);
    ExaminationRoom* room = AddRoom();
    // Both pointers are taken before the call, because the call removes the head and shifts the
    // indices.
    Transform* second = reception->customers[1];
    Transform* head = reception->customers[0];
    reception->receptionist->SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return calls == 1; }, 2.1));
    reception->receptionist->SetActive(false);
    EXPECT_EQ(head->Parent(), nullptr);
    auto* customer = head->GetGameObject().GetComponent<Customer>();
    EXPECT_EQ(customer->TargetRoom(), room);
    EXPECT_EQ(customer->TargetLocation(), LocationType::ExaminationRoom);
    EXPECT_FALSE(room->isEmpty);
    // The payment may still be pending, be in the middle of its spawn routine or already lie on
    // the pile as notes, depending on the frame; one of these is enough.
    EXPECT_GT(
        pile->PendingPayments() + pile->GetTransform().ChildCount() + (pile->IsRunning(pile->spawnRoutine) ? 1 : 0), 0);
    // Written with the current queue length, since a new patient may have been spawned in the
    // meantime: two waiting give -4, three give -5.
    EXPECT_FLOAT_EQ(reception->initialSpacing, -2.0f - static_cast<float>(reception->customers.size()));
    RunSeconds(1.1);
    EXPECT_EQ(reception->customers[0], second);
    EXPECT_NEAR(second->LocalPosition().z, -2.0f, 1e-4f);
    EXPECT_GT(head->Position().x, 1.0f); // on its way to the room at x = 20
}

TEST_F(ReceptionTest, PatientCalledForwardMidWalkStepsOneUnitFromWhereItStands) {
    AddRoom();
    states.SetGameRunning();
    // The second patient has just been spawned at this moment and is at the very start of its
    // walk.
    ASSERT_TRUE(RunUntil([&] { return reception->customers.size() == 2; }, 4.1));
    Transform* walker = reception->customers[1];
    RunSeconds(0.5); // half way towards its place at -3
    const float zNow = walker->LocalPosition().z;
    EXPECT_LT(zNow, -3.0f - 0.05f); // still coming up from the spawn point at z = -8
    // Calls the head directly, without the progress timer, so the call falls in the middle of the
    // other patient's walk.
    reception->SendHeadPatientToRoom(*rooms->GetAvailableRoom<ExaminationRoom>(false));
    RunSeconds(1.2);
    // The step is measured from where the walker stands, not from its assigned place: caught at
    // -5.5, it would end at -4.5 and not at -2.
    EXPECT_NEAR(walker->LocalPosition().z, zNow + 1.0f, 0.05f);
}

} // namespace
