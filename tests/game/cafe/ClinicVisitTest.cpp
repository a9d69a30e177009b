#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "game/cafe/CafeManager.h"
#include "game/cafe/Waiter.h"
#include "game/economy/MoneySpawner.h"
#include "game/hospital/Customer.h"
#include "game/hospital/EmergencyRoom.h"
#include "game/hospital/ExaminationRoom.h"
#include "game/hospital/PlayerTakeStack.h"
#include "game/hospital/ReceptionManager.h"
#include "game/hospital/RoomManager.h"
#include "tests/game/cafe/ClinicScene.h"

namespace {

// Whole visits through the clinic with every engine system running: patients walk on
// the baked floor, queue by tweens, are treated while the rooms' sequences play, drink
// their coffee through the cafe's tasks, and the player's body meets the trigger volumes.
class ClinicVisitTest : public ::testing::Test, public ClinicScene {};

TEST_F(ClinicVisitTest, PatientGoesFromTheDeskThroughTheRoomAndTheCafeAndOut) {
    states.SetGameRunning();
    reception->receptionist->SetActive(true);
    int treated = 0;
    Customer* visitor = nullptr;
    // One room, so patients come one at a time; the player cleans after each. A quarter
    // of them walk straight out: follow the first that heads for the cafe.
    while (!visitor && treated < 8) {
        ASSERT_TRUE(RunUntil([&] { return !reception->customers.empty(); }, 3.0));
        Transform* head = reception->customers[0];
        ASSERT_TRUE(RunUntil([&] { return calls == treated + 1; }, 5.0));
        auto* customer = head->GetGameObject().GetComponent<Customer>();
        EXPECT_EQ(head->Parent(), nullptr);
        EXPECT_EQ(customer->TargetRoom(), exam);
        ASSERT_TRUE(RunUntil([&] { return head->Parent() == exam->customerHolder; }, 10.0));
        ASSERT_TRUE(RunUntil([&] { return customer->TargetLocation() != LocationType::ExaminationRoom; },
                             kTreatmentTime + 0.2));
        ++treated;
        EXPECT_TRUE(exam->isEmpty);
        EXPECT_FALSE(exam->IsCleanAllRoomParts());
        if (customer->TargetLocation() == LocationType::Cafe) visitor = customer;
        ASSERT_TRUE(CleanExamRoom());
    }
    ASSERT_NE(visitor, nullptr) << "no patient in " << treated << " chose the cafe";
    reception->receptionist->SetActive(false);
    Ref<Customer> alive(visitor);
    CafeTable* table = visitor->TargetCafeTable();
    ASSERT_EQ(table, &cafe->cafeTables[0]);
    EXPECT_FALSE(table->isEmpty);

    ASSERT_TRUE(RunUntil([&] { return visitor->IsOrderedCoffee(); }, 15.0));
    const double ordered = world.Time().time;
    ASSERT_TRUE(RunUntil([&] { return visitor->IsServedCoffee(); }, 15.0));
    EXPECT_GT(world.Time().time - ordered, 3.0); // the barista's 3 s and the waiter's walk
    EXPECT_EQ(visitor->coffeeHolderPoint->ChildCount(), 1);
    EXPECT_EQ(waiter->CarriedCup(), nullptr);
    const double served = world.Time().time;
    const Vector3 seat = table->customerPoint->Position();
    const Vector3 sitting = visitor->GetTransform().Position();
    EXPECT_LT(glm::distance(Vector3(sitting.x, 0.0f, sitting.z), Vector3(seat.x, 0.0f, seat.z)), 0.01f)
        << "served on its seat";
    ASSERT_TRUE(RunUntil([&] { return visitor->TargetLocation() == LocationType::Exit; }, 6.5));
    // Drinking (the wait does not count), then the step off the seat.
    EXPECT_NEAR(world.Time().time - served, 6.3, 0.05);
    EXPECT_TRUE(table->isEmpty);
    EXPECT_TRUE(RunUntil([&] { return !alive; }, 20.0)); // removed at the exit

    // Everything it and those before it paid: 3 a call on the pile, 2 a treatment and
    // 10 for the coffee on the floor, where the notes came to rest.
    RunSeconds(2.0);
    EXPECT_EQ(NotesOnPile(), 3 * calls);
    EXPECT_EQ(NotesOnFloor(), 2 * treated + 10);
    for (const auto& o : scene.Objects()) {
        if (!o->IsDestroyed() && o->ActiveInHierarchy() && o->CompareTag("Money")) {
            EXPECT_LT(o->GetTransform().Position().y, 0.5f) << "a note still in the air";
        }
    }
}

TEST_F(ClinicVisitTest, EmergencyPatientIsTreatedOnceThePlayerBringsSerumFromTheDispenser) {
    RunSeconds(3.0);
    EXPECT_EQ(CountTagged("Customer"), 0); // the room is not bought yet
    EXPECT_TRUE(emergency->serumProgressBar->progressBarItems->ActiveSelf());
    OpenEmergencyRoom();
    ASSERT_TRUE(RunUntil([&] { return CountTagged("Customer") == 1; }, 1.1));
    EXPECT_FALSE(emergency->isEmpty);
    Customer* patientInRoom = nullptr;
    for (const auto& o : scene.Objects())
        if (o->CompareTag("Customer")) patientInRoom = o->GetComponent<Customer>();
    ASSERT_NE(patientInRoom, nullptr);
    Ref<Customer> alive(patientInRoom);
    ASSERT_TRUE(RunUntil([&] { return patientInRoom->GetTransform().Parent() == emergency->customerHolder; }, 15.0));
    RunSeconds(3.0);
    EXPECT_EQ(patientInRoom->TargetLocation(), LocationType::EmergencyRoom); // waiting for serum

    Transform& stack = carrier->stackPoint->GetTransform();
    MovePlayer(Vector3(5, 0, 15)); // onto the dispenser
    ASSERT_TRUE(RunUntil([&] { return stack.ChildCount() == 1; }, 1.2));
    MovePlayer(Vector3(0, 0, 20));
    RunSeconds(1.5);
    EXPECT_EQ(stack.ChildCount(), 1); // left before the next one came out
    EXPECT_EQ(NotesOnFloor(), 0);

    MovePlayer(Vector3(-10, 0, 10)); // into the emergency room
    ASSERT_TRUE(RunUntil([&] { return emergency->SerumCount() == 1; }, 0.2));
    EXPECT_EQ(stack.ChildCount(), 0);
    RunSeconds(0.3);
    EXPECT_FALSE(emergency->serumProgressBar->progressBarItems->ActiveSelf());
    ASSERT_TRUE(
        RunUntil([&] { return patientInRoom->TargetLocation() == LocationType::Exit; }, kEmergencyTreatmentTime + 0.1));
    EXPECT_EQ(emergency->SerumCount(), 0);
    EXPECT_TRUE(emergency->serumProgressBar->progressBarItems->ActiveSelf());
    EXPECT_TRUE(emergency->isEmpty);
    EXPECT_TRUE(RunUntil([&] { return !alive; }, 25.0));
    RunSeconds(1.0);
    EXPECT_EQ(NotesOnFloor(), 5);
}

} // namespace

namespace {

// Where the clinic's patients are and where they are headed, once a second, with what it
// has earned: two runs that read the same played the same.
std::string PlayADay(bool reusePatients, int& secondLives) {
    ClinicScene clinic;
    clinic.reception->customerDataSO->reusePatients = reusePatients;
    clinic.states.SetGameRunning();
    clinic.reception->receptionist->SetActive(true);
    std::ostringstream log;
    secondLives = 0; // an object seen as one patient, then as another
    std::map<const GameObject*, int> ids;
    for (int second = 0; second < 150; ++second) {
        if (clinic.exam->isEmpty && !clinic.exam->IsCleanAllRoomParts()) clinic.CleanExamRoom();
        clinic.RunSeconds(1.0);
        log << second << ": calls " << clinic.calls << " pile " << clinic.NotesOnPile() << " floor "
            << clinic.NotesOnFloor();
        for (Customer* c : clinic.scene.ObjectsOfType<Customer>()) {
            const GameObject& o = c->GetGameObject();
            if (auto [at, fresh] = ids.try_emplace(&o, o.GetInstanceID()); !fresh && at->second != o.GetInstanceID()) {
                at->second = o.GetInstanceID();
                ++secondLives;
            }
            const Vector3 p = c->GetTransform().Position();
            log << " | " << static_cast<int>(c->TargetLocation()) << ' ' << std::lround(p.x * 1000.0f) << ','
                << std::lround(p.z * 1000.0f);
        }
        log << '\n';
    }
    return log.str();
}

} // namespace

// Patients kept and reused play the clinic exactly as patients built fresh for every visit
// and destroyed at the exit: the same calls, fees, walks and places, second by second.
TEST(ClinicReuseTest, ADayPlaysTheSameWithPatientsReusedAsWithEachBuiltFresh) {
    int secondLives = 0;
    int unused = 0;
    const std::string reused = PlayADay(true, secondLives);
    const std::string fresh = PlayADay(false, unused);
    EXPECT_GT(secondLives, 0) << "no patient came back for a second visit";
    EXPECT_NE(reused.find("calls 1"), std::string::npos);
    EXPECT_EQ(reused, fresh);
}
