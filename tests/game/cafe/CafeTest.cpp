/*
 * Follows the cafe's coffee service from reserving a table through preparation and the counter to
 * the waiter's delivery, and checks how the loader treats a badly sized counter. A test takes a
 * table from the cafe, hands it to OrderCoffee and keeps the returned task, which it then watches
 * while running the world. Progress is read from the cup count, the cup in the waiter's hand and
 * the waiter's position. The loader test uses a separate world, so the fixture's own cafe plays no
 * part in it.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/cafe/Barista.h"
#include "game/cafe/CafeComponents.h"
#include "game/cafe/CafeManager.h"
#include "game/cafe/Waiter.h"
#include "tests/game/hospital/HospitalWorld.h"

namespace {

// An open cafe at the origin with three tables along +x, three counter places by the
// waiter's pick-up spot, and a waiter that starts at (-6, 0, 0).
class CafeTest : public ::testing::Test, public HospitalWorld {
protected:
    CafeTest() {
        RegisterCafeComponents(registry);
        GameObject* cafeObject = Make("Cafe");
        // Has to be the cafe's first child: the cafe counts as open while child 0 is active, and
        // the closed-cafe test switches off exactly that child.
        Make("Furniture", cafeObject);
        GameObject* baristaObject = Make("Barista", nullptr, Vector3(0, 0, -4));
        AddAnimator(*baristaObject);
        GameObject* waiterObject = Make("Waiter", nullptr, Vector3(-6, 0, 0));
        AddAnimator(*waiterObject);
        auto* agent = waiterObject->AddComponent<NavMeshAgent>();
        agent->stoppingDistance = 0.2f;
        agent->speed = 4.0f;
        waiter = waiterObject->AddComponent<Waiter>();
        waiter->coffeeHolderPoint = &Make("Tray", waiterObject)->GetTransform();
        barista = baristaObject->AddComponent<Barista>();

        cafe = cafeObject->AddComponent<CafeManager>();
        // The waiter needs the cafe and the cafe needs the waiter, so both components must exist
        // before they are linked.
        cafe->Construct(&pools);
        waiter->Construct(cafe);
        cafe->waiter = waiter;
        cafe->barista = barista;
        cafe->standPoint = &Make("Stand", nullptr, Vector3(0, 0, -2))->GetTransform();
        // Counter places land at x -1, 0 and 1, seats and serving points at x 4, 7 and 10. There
        // is one place per table, which meets the rule the loader enforces for scene files.
        for (int i = 0; i < 3; ++i) {
            cafe->coffeeStackPoints.push_back(
                &Make("Place", nullptr, Vector3(-1.0f + static_cast<float>(i), 1, -3))->GetTransform());
            CafeTable table;
            table.customerPoint =
                &Make("Seat", nullptr, Vector3(4.0f + 3.0f * static_cast<float>(i), 0, 4))->GetTransform();
            table.waiterPoint =
                &Make("Serve", nullptr, Vector3(4.0f + 3.0f * static_cast<float>(i), 0, 2))->GetTransform();
            // The table is copied into the vector. Tests hold references to its elements, so
            // nothing may be added after construction.
            cafe->cafeTables.push_back(table);
        }
    }
    static void AddAnimator(GameObject& o) { o.AddComponent<Animator>(); }
    // Measures on the ground plane only, so a height difference between the waiter and a marker
    // does not count.
    [[nodiscard]] float DistanceTo(const Vector3& p) const {
        Vector3 d = waiter->GetTransform().Position() - p;
        d.y = 0;
        return glm::length(d);
    }

    CafeManager* cafe = nullptr;
    Waiter* waiter = nullptr;
    Barista* barista = nullptr;
};

TEST_F(CafeTest, OpenCafeWithFreeTablesGivesTheFirstFreeOneAndRefusesWhenAllAreReserved) {
    EXPECT_TRUE(cafe->HasAvailableAnyTable());
    // Table 0 is taken by hand, so the search starts with table 1. GetAvailableTable also reserves
    // what it returns, which is why the second call yields table 2.
    cafe->cafeTables[0].isEmpty = false;
    EXPECT_EQ(cafe->GetAvailableTable(), &cafe->cafeTables[1]);
    EXPECT_EQ(cafe->GetAvailableTable(), &cafe->cafeTables[2]);
    EXPECT_FALSE(cafe->HasAvailableAnyTable());
    LogCapture log;
    EXPECT_EQ(cafe->GetAvailableTable(), nullptr) << "a full cafe handed out a table";
    EXPECT_EQ(log.Count("Uygun bir masa bulunamadı!"), 1) << "a miss is an error line, not an end of the game";
    cafe->FreeTable(cafe->cafeTables[1]);
    EXPECT_TRUE(cafe->HasAvailableAnyTable());
}

TEST_F(CafeTest, ClosedCafeHasNoTableEvenWithFreeOnes) {
    cafe->GetTransform().GetChild(0)->GetGameObject().SetActive(false);
    EXPECT_FALSE(cafe->HasAvailableAnyTable());
    // The table itself is still free, so the refusal comes from the inactive child and not from
    // the reservations.
    EXPECT_TRUE(cafe->cafeTables[0].isEmpty);
}

TEST_F(CafeTest, OneOrderPreparesThreeSecondsOfRealTimeThenTheWaiterDeliversAndWalksHome) {
    const Vector3 start = waiter->GetTransform().Position();
    CafeTable& table = *cafe->GetAvailableTable();
    Task<void> order = cafe->OrderCoffee(table);
    // Stops 0.1 s before the cup is due, so the barista must still be preparing and the counter
    // must be empty.
    RunSeconds(2.9);
    EXPECT_TRUE(barista->GetGameObject().GetComponent<Animator>()->GetBool("Prepare"));
    EXPECT_EQ(cafe->coffeeCount, 0);
    // The window ends at about 3.1 s. A carried cup is accepted as well, because the count falls
    // back to 0 as soon as the waiter picks the cup up.
    ASSERT_TRUE(RunUntil([&] { return cafe->coffeeCount == 1 || waiter->CarriedCup(); }, 0.2));
    EXPECT_FALSE(barista->GetGameObject().GetComponent<Animator>()->GetBool("Prepare"));
    ASSERT_TRUE(RunUntil([&] { return waiter->CarriedCup() != nullptr; }, 10.0));
    EXPECT_EQ(cafe->coffeeCount, 0);
    EXPECT_LT(DistanceTo(cafe->standPoint->Position()), 0.5f);
    EXPECT_TRUE(waiter->GetGameObject().GetComponent<Animator>()->GetBool("Serve"));
    // The order completes at the serving point, not when the waiter is back, so the walk home is
    // awaited separately at the end.
    ASSERT_TRUE(RunUntil([&] { return order.IsCompleted(); }, 10.0));
    EXPECT_TRUE(order.IsCompletedSuccessfully());
    EXPECT_LT(DistanceTo(table.waiterPoint->Position()), 0.5f);
    EXPECT_FALSE(waiter->GetGameObject().GetComponent<Animator>()->GetBool("Serve"));
    EXPECT_EQ(waiter->CarriedCup(), nullptr);
    // The count must return to one after a delivery, or a later order could not obtain the waiter.
    EXPECT_EQ(cafe->WaiterSemaphore().CurrentCount(), 1);
    EXPECT_TRUE(RunUntil([&] { return DistanceTo(start) < 0.3f; }, 10.0));
}

TEST_F(CafeTest, TwoOrdersAtOnceTheWaiterGoesStraightOnAndHomeOnlyAfterTheSecond) {
    const Vector3 start = waiter->GetTransform().Position();
    CafeTable& first = *cafe->GetAvailableTable();
    CafeTable& second = *cafe->GetAvailableTable();
    Task<void> a = cafe->OrderCoffee(first);
    Task<void> b = cafe->OrderCoffee(second);
    // Adding the cup in hand to those on the counter gives 1 whether or not the waiter has already
    // collected the first cup.
    ASSERT_TRUE(RunUntil([&] { return cafe->coffeeCount + (waiter->CarriedCup() ? 1 : 0) == 1; }, 3.2));
    const double firstCup = world.Time().realTime;
    ASSERT_TRUE(RunUntil([&] { return a.IsCompleted(); }, 15.0));
    ASSERT_TRUE(RunUntil([&] { return world.Time().realTime >= firstCup + 3.0; }, 4.0) || b.IsCompleted());
    // Starts far above any real distance, so the first sample replaces it.
    double nearestToStart = 1e9;
    ASSERT_TRUE(RunUntil(
        [&] {
            nearestToStart = std::min<double>(nearestToStart, DistanceTo(start));
            return b.IsCompleted();
        },
        20.0));
    // The pick-up spot is about 6.3 from the start and the tables are farther still, so a reading
    // under 2 would mean a trip towards home.
    EXPECT_GT(nearestToStart, 2.0); // never went home between the two deliveries
    EXPECT_LT(DistanceTo(second.waiterPoint->Position()), 0.5f);
    EXPECT_TRUE(RunUntil([&] { return DistanceTo(start) < 0.3f; }, 15.0));
}

TEST_F(CafeTest, WaiterTakesTheCupAtPlaceZeroAndTheNextCupGoesToPlaceOneBesideTheOther) {
    GameObject* older = cafe->SpawnCoffee(cafe->coffeeStackPoints[0]->Position());
    older->GetTransform().SetParent(cafe->coffeeStackPoints[0], true);
    GameObject* newer = cafe->SpawnCoffee(cafe->coffeeStackPoints[1]->Position());
    newer->GetTransform().SetParent(cafe->coffeeStackPoints[1], true);
    // Matches the two cups placed by hand, since later placement goes by this number.
    cafe->coffeeCount = 2;
    Task<void> delivery = waiter->ServeCoffee(*cafe->GetAvailableTable());
    ASSERT_TRUE(RunUntil([&] { return waiter->CarriedCup() != nullptr; }, 10.0));
    EXPECT_EQ(waiter->CarriedCup(), older);
    EXPECT_EQ(cafe->coffeeCount, 1);
    // With one cup counted, the new one goes to index 1, although the newer cup still stands there
    // and place 0 is empty. That place therefore ends up with two children.
    Task<void> order = cafe->OrderCoffee(*cafe->GetAvailableTable());
    ASSERT_TRUE(RunUntil([&] { return cafe->coffeeCount == 2; }, 3.2));
    EXPECT_EQ(cafe->coffeeStackPoints[1]->ChildCount(), 2); // the counter place follows the count alone
}

TEST_F(CafeTest, SceneWithFewerCounterPlacesThanTablesIsRefusedAtLoad) {
    nlohmann::json sceneJson = {{"objects",
                             {{{"id", "cafe"},
                               {"components",
                                {{{"type", "CafeManager"},
                                  {"cafeTables", {{{"customerPoint", "seat"}}, {{"customerPoint", "seat"}}}},
                                  {"coffeeStackPoints", {"place"}}}}}},
                              {{"id", "seat"}},
                              {{"id", "place"}}}}};
    World other;
    LogCapture log;
    EXPECT_FALSE(loader.LoadSceneFromJson(other.GetScene(), sceneJson, "scenes/Cafe.json"));
    EXPECT_TRUE(log.Contains("coffeeStackPoints has 1 counter places for 2 cafe tables"));
    EXPECT_TRUE(log.Contains("scenes/Cafe.json"));
    // Naming the same object twice is enough, because the check compares the number of entries
    // with the number of tables, here 2 and 2.
    sceneJson["objects"][0]["components"][0]["coffeeStackPoints"] = {"place", "place"};
    EXPECT_TRUE(loader.LoadSceneFromJson(other.GetScene(), sceneJson, "scenes/Cafe.json"));
}

} // namespace
