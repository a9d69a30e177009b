/*
 * Follows serum from its sources to the emergency room, and the supply of patients who need it.
 * Serum appears on a shelf or a dispenser, is picked up by the player as a stack of up to three,
 * and moves from the top of that stack into a room's empty places on contact. The tests call the
 * trigger hooks directly instead of moving bodies, then let simulated time pass for the jumps,
 * timers and pauses. Where serum is at a given moment is read from its parent transform, so the
 * transform hierarchy is the shared state of all these parts.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "game/core/GameEventStateBroker.h"
#include "game/hospital/EmergencyManager.h"
#include "game/hospital/EmergencyRoom.h"
#include "game/hospital/PlayerTakeStack.h"
#include "game/hospital/RoomManager.h"
#include "game/hospital/SerumStackManager.h"
#include "game/hospital/StackFactory.h"
#include "tests/game/hospital/HospitalWorld.h"

namespace {

class SerumTest : public ::testing::Test, public HospitalWorld {
protected:
    SerumTest() {
        player = Make("Player");
        player->SetTag("Player");
        playerCollider = player->AddComponent<SphereColliderStandIn>();
        carrier = player->AddComponent<PlayerTakeStack>();
        // Carried serum becomes a child of this point, so its child count is the size of the
        // stack.
        carrier->stackPoint = Make("StackPoint", player, Vector3(0, 1, 0));
        carrier->Construct(&events);
        rooms = Make("Rooms")->AddComponent<RoomManager>();
        rooms->Construct(&events);
    }
    // Collision shape is irrelevant here: the tests call the trigger hooks themselves.
    class SphereColliderStandIn : public Collider {
    public:
        // The default shape will do, since no test depends on the physics step finding a contact.
        [[nodiscard]] WorldShape ComputeWorldShape() const override { return WorldShape{}; }
    };
    EmergencyRoom* AddRoom(int places, bool opened = true) {
        GameObject* o = Make("Emergency", &rooms->GetGameObject(), Vector3(5, 0, 0));
        auto* room = o->AddComponent<EmergencyRoom>();
        GameObject* content = Make("Content", o);
        // Inactive content makes the room closed, so the patient supply passes it over until a
        // test switches it on.
        content->SetActive(opened);
        room->customerHolder = &Make("Holder", content, Vector3(5, 0, 0))->GetTransform();
        room->customerDirector = AddTreatment(*content, 1.0f);
        // Each place takes one serum, so this number is the room's capacity.
        for (int i = 0; i < places; ++i) room->serumStackPoints.push_back(&Make("Place", content)->GetTransform());
        room->Construct(&events);
        rooms->rooms.push_back(room);
        return room;
    }
    // Spawns the serum beside the player and reports the contact by hand. It returns the serum
    // whether or not the carrier accepted it, so the caller must check the parent.
    GameObject* PickUp() {
        GameObject* serum = pools.SpawnObject(PoolsEnum::Serum, Vector3(1, 0, 0), Math::Identity(), 0.0f);
        carrier->OnTriggerEnter(*serum->GetComponent<Collider>());
        return serum;
    }

    GameObject* player = nullptr;
    Collider* playerCollider = nullptr;
    PlayerTakeStack* carrier = nullptr;
    RoomManager* rooms = nullptr;
};

TEST_F(SerumTest, TwoCarriedIntoOneFreePlaceMovesTheUpperAndTheNextPickUpLandsAtOne) {
    EmergencyRoom* room = AddRoom(1);
    GameObject* lower = PickUp();
    GameObject* upper = PickUp();
    RunSeconds(0.3);
    // The second serum sits one unit above the first; the 0.3 s before gave its jump time to end.
    EXPECT_NEAR(upper->GetTransform().LocalPosition().y, 1.0f, 1e-4f);
    // The collider is off while the serum is carried, so it cannot be picked up again.
    EXPECT_FALSE(lower->GetComponent<Collider>()->Enabled());
    room->OnTriggerEnter(*playerCollider);
    RunSeconds(0.3);
    // Delivery takes from the top of the stack, so with one free place the lower serum stays with
    // the player.
    EXPECT_EQ(upper->GetTransform().Parent(), room->serumStackPoints[0]);
    EXPECT_EQ(lower->GetTransform().Parent(), &carrier->stackPoint->GetTransform());
    EXPECT_EQ(room->SerumCount(), 1);
    GameObject* next = PickUp();
    RunSeconds(0.3);
    // The height follows from what is still carried: one serum is left, so the new one lands at 1
    // again, not at 2.
    EXPECT_NEAR(next->GetTransform().LocalPosition().y, 1.0f, 1e-4f);
    room->DecreaseSerum();
    EXPECT_EQ(room->SerumCount(), 0);
    EXPECT_TRUE(upper->GetComponent<Collider>()->Enabled()); // ready for its next shelf
}

TEST_F(SerumTest, FourthPickUpIsRefusedAndStaysWhereItIs) {
    for (int i = 0; i < 3; ++i) PickUp();
    GameObject* extra = PickUp();
    // It was spawned without a parent, so a null parent means that the carrier did not take it.
    EXPECT_EQ(extra->GetTransform().Parent(), nullptr);
    EXPECT_TRUE(extra->GetComponent<Collider>()->Enabled());
}

TEST_F(SerumTest, ShelfHoldsItsTimerWhileFullAndRefillsEveryEmptyPlaceAtOnce) {
    GameObject* shelfObject = Make("Shelf");
    auto* shelf = shelfObject->AddComponent<SerumStackManager>();
    shelf->Construct(&pools);
    shelf->_spawnDelayTime = 1.0f;
    for (int i = 0; i < 3; ++i) shelf->_spawnPoints.push_back(&Make("Slot", shelfObject)->GetTransform());
    // One spawn delay fills all three slots together, not one after another.
    RunSeconds(1.1);
    for (Transform* p : shelf->_spawnPoints) ASSERT_EQ(p->ChildCount(), 1);
    RunSeconds(5.0); // full: nothing moves
    const int spawned = pools.spawned;
    for (int i = 0; i < 2; ++i) shelf->_spawnPoints[static_cast<size_t>(i)]->GetChild(0)->SetParent(nullptr, true);
    // Had the timer kept running while the shelf was full, the refill would come at once. Nothing
    // at 0.9 s and both at 1.1 s shows that the full delay starts with the first empty slot.
    RunSeconds(0.9);
    EXPECT_EQ(pools.spawned, spawned);
    RunSeconds(0.2);
    EXPECT_EQ(pools.spawned, spawned + 2);
}

TEST_F(SerumTest, SupplySendsNobodyWithoutAnOpenRoomAndServesASecondRoomAfterThePause) {
    auto* supply = Make("Supply")->AddComponent<EmergencyManager>();
    supply->customerDataSO = std::make_shared<CustomerDataSO>();
    supply->customerDataSO->customerList = {patient};
    supply->spawnPoint = &Make("Door", nullptr, Vector3(-5, 0, 5))->GetTransform();
    supply->Construct(rooms);
    EmergencyRoom* closed = AddRoom(1, false);
    // Three polls go by while the sole room is closed, and no patient may be sent.
    RunSeconds(3.0);
    EXPECT_EQ(CountTagged("Customer"), 0);
    EmergencyRoom* second = AddRoom(1);
    // Opens the first room as well, so two rooms are free when the next poll comes.
    closed->GetTransform().GetChild(0)->GetGameObject().SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return CountTagged("Customer") == 1; }, 1.1));
    const double first = world.Time().time;
    ASSERT_TRUE(RunUntil([&] { return CountTagged("Customer") == 2; }, 7.0));
    EXPECT_NEAR(world.Time().time - first, 6.0, 0.1); // the 5 s pause, then the next 1 s poll
    // Each patient has reserved a room of its own.
    EXPECT_FALSE(second->isEmpty);
    EXPECT_FALSE(closed->isEmpty);
}

TEST_F(SerumTest, SecondDeliveryContactStopsTheFirstAndCollectsTheRestAgain) {
    EmergencyRoom* room = AddRoom(3);
    GameObject* carried[] = {PickUp(), PickUp(), PickUp()};
    RunSeconds(0.3);
    room->OnTriggerEnter(*playerCollider);
    // Six frames are 0.1 s. The serum already belongs to its new place while it is still moving,
    // so a second contact finds neither that serum in the stack nor that place empty.
    Frames(6); // the top serum is half way through its jump
    EXPECT_EQ(carried[2]->GetTransform().Parent(), room->serumStackPoints[2]);
    EXPECT_EQ(carried[1]->GetTransform().Parent(), &carrier->stackPoint->GetTransform());
    // Starts a new delivery with the two serums still carried.
    room->OnTriggerEnter(*playerCollider); // the player steps out and in again
    RunSeconds(0.6);
    // Nothing is moved twice and nobody shares a place: top to the last place, first.
    for (int i = 0; i < 3; ++i) {
        Transform& t = carried[i]->GetTransform();
        EXPECT_EQ(t.Parent(), room->serumStackPoints[static_cast<size_t>(i)]) << i;
        // A delivered serum comes to rest at this fixed offset within its place. Matching it shows
        // that the interrupted delivery left no serum short of its goal.
        EXPECT_NEAR(glm::length(t.LocalPosition() - Vector3(0.351f, 0.332f, -0.172f)), 0.0f, 1e-3f) << i;
    }
    EXPECT_EQ(carrier->stackPoint->GetTransform().ChildCount(), 0);
    EXPECT_EQ(room->SerumCount(), 3);
}

TEST_F(SerumTest, RoomFreedDuringTheSupplysPauseWaitsForThePauseAndTheNextPoll) {
    auto* supply = Make("Supply")->AddComponent<EmergencyManager>();
    supply->customerDataSO = std::make_shared<CustomerDataSO>();
    supply->customerDataSO->customerList = {patient};
    supply->spawnPoint = &Make("Door", nullptr, Vector3(-5, 0, 5))->GetTransform();
    supply->Construct(rooms);
    EmergencyRoom* room = AddRoom(1);
    ASSERT_TRUE(RunUntil([&] { return CountTagged("Customer") == 1; }, 1.1));
    const double sent = world.Time().time;
    RunSeconds(1.0);
    // The patient is removed early to clear the scene for the next count. The loop walks the live
    // object list, so it relies on Destroy not taking objects out of that list before the next
    // frame.
    for (const auto& o : scene.Objects())
        if (o->CompareTag("Customer")) scene.Destroy(o.get());
    room->isEmpty = true; // freed one second into the pause
    Frames(1);
    ASSERT_EQ(CountTagged("Customer"), 0);
    ASSERT_TRUE(RunUntil([&] { return CountTagged("Customer") == 1; }, 6.0));
    // The free room is not used at once: the 5 s pause runs to its end and the next 1 s poll
    // follows, 6 s after the first patient and 5 s after the room was freed.
    EXPECT_NEAR(world.Time().time - sent, 6.0, 0.05);
}

// A dispenser whose place lies beside it; the player's arrival and departure are
// told to it the way the physics step would.
class DispenserTest : public SerumTest {
protected:
    DispenserTest() {
        GameObject* o = Make("Dispenser", nullptr, Vector3(-5, 0, 0));
        dispenser = o->AddComponent<StackFactory>();
        dispenser->targetPosition = &Make("Tray", o, Vector3(-5, 1, 0))->GetTransform();
        dispenser->Construct(&pools);
    }
    // Serum on the tray is a child of the target position, so picking it up empties the tray.
    [[nodiscard]] int OnTray() const { return dispenser->targetPosition->ChildCount(); }
    StackFactory* dispenser = nullptr;
};

TEST_F(DispenserTest, PutsOutOneSerumPerIntervalOnlyWhileThePlayerIsThereAndItsPlaceIsEmpty) {
    RunSeconds(3.0);
    EXPECT_EQ(OnTray(), 0); // nobody there

    GameObject* visitor = Make("Patient");
    visitor->SetTag("Customer");
    auto* visitorCollider = visitor->AddComponent<SphereColliderStandIn>();
    // The customer's contact must not start the dispenser, although it comes through the same hook
    // as the player's.
    dispenser->OnTriggerEnter(*visitorCollider);
    RunSeconds(1.5);
    EXPECT_EQ(OnTray(), 0); // only the player counts

    // The interval of 1 s counts from the player's arrival: nothing at 0.95 s, one serum at 1.05
    // s.
    dispenser->OnTriggerEnter(*playerCollider);
    RunSeconds(0.95);
    EXPECT_EQ(OnTray(), 0);
    RunSeconds(0.1);
    ASSERT_EQ(OnTray(), 1);
    GameObject* first = &dispenser->targetPosition->GetChild(0)->GetGameObject();
    EXPECT_TRUE(first->CompareTag("Stack"));
    EXPECT_FLOAT_EQ(glm::length(first->GetTransform().LocalPosition()), 0.0f);
    const int spawned = pools.spawned;
    RunSeconds(3.0);
    EXPECT_EQ(pools.spawned, spawned); // one at a time
    EXPECT_EQ(OnTray(), 1);

    // Taken half way to the next check: replaced at that check, not at once.
    RunSeconds(0.5);
    carrier->OnTriggerEnter(*first->GetComponent<Collider>());
    EXPECT_EQ(OnTray(), 0);
    RunSeconds(0.4);
    EXPECT_EQ(OnTray(), 0);
    RunSeconds(0.15);
    EXPECT_EQ(OnTray(), 1);

    dispenser->OnTriggerExit(*playerCollider);
    // Empties the tray by hand after the player has left. The place is free for 3 s, so the
    // player's absence alone keeps it empty.
    dispenser->targetPosition->GetChild(0)->SetParent(nullptr, true);
    RunSeconds(3.0);
    EXPECT_EQ(OnTray(), 0);
}

} // namespace
