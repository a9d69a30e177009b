/*
 * Plays patient visits through, from the walk to a room until the patient is gone from the scene,
 * in simulated time. The fixture wires a small hospital; a test then instantiates a patient,
 * reserves a room through the registry, hands it to the patient and steps the world until a
 * condition holds or a time limit runs out. Parenting to the room's holder marks arrival, and a
 * target location of Exit marks the end of treatment. Two further tests cover reading the patient
 * list from data and several patients leaving at once.
 */
#include <gtest/gtest.h>

#include "engine/navigation/NavMeshAgent.h"
#include "game/core/GameEventStateBroker.h"
#include "game/economy/DropManager.h"
#include "game/economy/GameEconomyManager.h"
#include "game/hospital/Customer.h"
#include "game/hospital/EmergencyRoom.h"
#include "game/hospital/ExaminationRoom.h"
#include "game/hospital/ReceptionManager.h"
#include "game/hospital/RoomManager.h"
#include "tests/game/hospital/HospitalWorld.h"

namespace {

// One examination room and one emergency room, each with a one-second treatment, a
// reception whose exit lies 25 m away, and no cafe.
class PatientTest : public ::testing::Test, public HospitalWorld {
protected:
    PatientTest() {
        economy = Make("Economy")->AddComponent<GameEconomyManager>();
        economy->gameEconomySO = std::make_shared<GameEconomySO>();
        // Indexed by room level: level index 0 pays 2 and index 2 pays 7, so the amount on the
        // floor tells which level was read.
        economy->gameEconomySO->examinationRoomRevenueList = {2, 4, 7};
        drops = Make("Drops")->AddComponent<DropManager>();
        drops->Construct(&pools);
        reception = Make("Reception")->AddComponent<ReceptionManager>();
        reception->exitPoint = &Make("Exit", nullptr, Vector3(-25, 0, 0))->GetTransform();
        GameObject* roomsObject = Make("Rooms");
        rooms = roomsObject->AddComponent<RoomManager>();
        rooms->Construct(&events);

        GameObject* e = Make("Exam", roomsObject, Vector3(4, 0, 0));
        exam = e->AddComponent<ExaminationRoom>();
        GameObject* content = Make("Content", e);
        exam->customerHolder = &Make("Holder", content, Vector3(4, 0, 0))->GetTransform();
        examDirector = AddTreatment(*content, 1.0f);
        exam->customerDirector = examDirector;
        for (int i = 0; i < 3; ++i) exam->roomLevels.push_back(Make("Level", content));
        // Just the first level object stays active, so the room starts at level index 0.
        exam->roomLevels[1]->SetActive(false);
        exam->roomLevels[2]->SetActive(false);

        GameObject* er = Make("Emergency", roomsObject, Vector3(-4, 0, 0));
        emergency = er->AddComponent<EmergencyRoom>();
        GameObject* erContent = Make("Content", er);
        emergency->customerHolder = &Make("Holder", erContent, Vector3(-4, 0, 0))->GetTransform();
        emergency->customerDirector = AddTreatment(*erContent, 1.0f);
        emergency->serumStackPoints = {&Make("SerumPlace", erContent, Vector3(-4, 1, 1))->GetTransform()};
        rooms->rooms = {exam, emergency};
    }
    // The patient stands at the origin, 4 m from either room, and has no destination until the
    // test gives it one.
    Customer* MakePatient() {
        GameObject* o = patient->Instantiate(scene, Vector3(0, 0, 0), Math::Identity());
        return o->GetComponent<Customer>();
    }
    [[nodiscard]] int NotesOnFloor() const { return CountTagged("Money"); }

    GameEconomyManager* economy = nullptr;
    DropManager* drops = nullptr;
    ReceptionManager* reception = nullptr;
    RoomManager* rooms = nullptr;
    ExaminationRoom* exam = nullptr;
    PlayableDirector* examDirector = nullptr;
    EmergencyRoom* emergency = nullptr;
};

TEST_F(PatientTest, ExaminationPaysByTheLevelAtTheEndDirtiesTheRoomAndWithoutCafeLeaves) {
    Customer* customer = MakePatient();
    // The search also reserves the room, and it yields null when no room is free, so the
    // dereference relies on the fixture's room being untouched.
    customer->GoToRoom(*rooms->GetAvailableRoom<ExaminationRoom>(false));
    ASSERT_TRUE(RunUntil([&] { return customer->GetTransform().Parent() == exam->customerHolder; }, 5.0));
    EXPECT_FALSE(exam->isEmpty);
    // Gives the patient a few frames to settle in its place, after which the treatment must be
    // running.
    Frames(10);
    EXPECT_TRUE(examDirector->IsPlaying());
    exam->roomLevels[2]->SetActive(true); // upgraded during the treatment
    ASSERT_TRUE(RunUntil([&] { return customer->TargetLocation() == LocationType::Exit; }, 1.1));
    // The payment is 7 and not 2: the level is read when the treatment ends, so an upgrade made
    // during it already counts.
    EXPECT_EQ(NotesOnFloor(), 7);
    EXPECT_TRUE(exam->isEmpty);
    EXPECT_FALSE(exam->IsAvailable(false) && !exam->roomParts.empty());
    EXPECT_EQ(customer->GetTransform().Parent(), nullptr);
    EXPECT_FALSE(examDirector->IsPlaying());
    // Ending the treatment must also rewind the director to its start and evaluate it once there,
    // ready for the next patient.
    EXPECT_DOUBLE_EQ(examDirector->CurrentTime(), 0.0);
    EXPECT_EQ(examDirector->EvaluationCount(), 1);
}

TEST_F(PatientTest, PatientStillWalkingOutIsRemovedThirtySecondsAfterItsExamination) {
    Customer* customer = MakePatient();
    // The slow walk makes the time limit strike first: the patient would still be far from the
    // exit when its 30 s are over. Reaching the room takes about 8 s for 4 m, plus 1 s of
    // treatment, which fits the 15 s allowed below.
    customer->GetComponent<NavMeshAgent>()->speed = 0.5f; // 25 m to the exit takes 50 s
    customer->GoToRoom(*rooms->GetAvailableRoom<ExaminationRoom>(false));
    ASSERT_TRUE(RunUntil([&] { return customer->TargetLocation() == LocationType::Exit; }, 15.0));
    Ref<Customer> ref(customer);
    // The two runs bracket the limit: at 29.9 s the patient must still exist, at 30.1 s it must be
    // gone.
    RunSeconds(29.9);
    EXPECT_TRUE(ref);
    RunSeconds(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(PatientTest, EmergencyPatientWaitsWithoutSerumAndStartsInTheFrameSerumArrives) {
    Customer* customer = MakePatient();
    customer->GoToRoom(*rooms->GetAvailableRoom<EmergencyRoom>(false));
    ASSERT_TRUE(RunUntil([&] { return customer->GetTransform().Parent() == emergency->customerHolder; }, 5.0));
    // The place where the patient waits, relative to the holder. An unchanged value after ten
    // seconds proves that the move into the treatment pose has not begun.
    const Vector3 waitingAt = customer->GetTransform().LocalPosition();
    RunSeconds(10.0);
    EXPECT_EQ(customer->GetTransform().LocalPosition(), waitingAt);
    EXPECT_FALSE(emergency->customerDirector->IsPlaying());
    EXPECT_FALSE(emergency->isEmpty);

    GameObject* serum = pools.SpawnObject(PoolsEnum::Serum, Vector3(0), Math::Identity(), 0.0f);
    // Parenting the serum to the stack point is what delivers it; no player or trigger is involved
    // here.
    serum->GetTransform().SetParent(emergency->serumStackPoints[0], true);
    Frames(1);
    // After a single frame five sixths of the offset is left, so the move started in that very
    // frame: an offset of 0.6 would have shrunk to 0.5.
    EXPECT_NEAR(glm::length(customer->GetTransform().LocalPosition()), glm::length(waitingAt) * 5.0f / 6.0f, 0.05f);
    ASSERT_TRUE(RunUntil([&] { return customer->TargetLocation() == LocationType::Exit; }, 1.2));
    EXPECT_EQ(emergency->SerumCount(), 0); // used up at the end
    EXPECT_TRUE(emergency->isEmpty);
    EXPECT_EQ(NotesOnFloor(), economy->gameEconomySO->emergencyRoomRevenue);
    // The reference is taken while the patient lives: a freed one cannot be asked.
    Ref<Customer> alive(customer);
    EXPECT_TRUE(RunUntil([&] { return !alive; }, 15.0)); // removed at the exit
}

TEST_F(PatientTest, PatientTemplateWithoutACustomerIsRefusedWhenTheRecordIsRead) {
    auto broken = MakeTemplate("Chair", {{"id", "chair"}, {"components", {{{"type", "Animator"}}}}});
    // Answers each template request with the one template set in it, whatever path is asked for,
    // so the path in the error text must come from the data being read.
    struct Context : LoadContext {
        std::shared_ptr<Template> tpl;
        GameObject* ObjectById(const std::string&) override { return nullptr; }
        std::shared_ptr<Template> LoadTemplate(const std::string&) override { return tpl; }
        std::shared_ptr<Record> LoadRecord(const std::string&) override { return nullptr; }
    };
    FieldList<CustomerDataSO> fields;
    CustomerDataSO::Describe(fields);
    CustomerDataSO so;
    Context ctx;
    ctx.tpl = broken;
    // FAIL is reached just when Apply throws nothing; an exception of another type is not caught
    // here and fails the test as well.
    try {
        fields.Apply(so, {{"customerList", {"templates/Chair.json"}}}, ctx);
        FAIL() << "a chair was accepted as a patient";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("templates/Chair.json\" has no Customer component"), std::string::npos)
            << e.what();
    }
    // The same fields and target object then accept a proper patient. A size of one also shows
    // that the refused chair left no entry behind.
    ctx.tpl = patient;
    fields.Apply(so, {{"customerList", {"templates/Patient.json"}}}, ctx);
    EXPECT_EQ(so.customerList.size(), 1u);
}

} // namespace

namespace {
// The crowd keeps agents a diameter apart, so patients who leave together cannot all
// stand on the exit point; each must count as out once it is within its width of it.
TEST_F(PatientTest, PatientsLeavingTogetherAllGetOutInsteadOfJammingAtTheExit) {
    std::vector<Ref<Customer>> leaving;
    for (int i = 0; i < 4; ++i) {
        // Starts the four side by side, 4 m short of the exit, at z = -0.6, -0.2, 0.2 and 0.6,
        // close enough to crowd one another on arrival.
        GameObject* o =
            patient->Instantiate(scene, Vector3(-21.0f, 0.0f, -0.6f + 0.4f * static_cast<float>(i)), Math::Identity());
        Customer* customer = o->GetComponent<Customer>();
        customer->GoToExit();
        // Held as Ref because the patients are destroyed while the list is still being polled; a
        // plain pointer would dangle.
        leaving.emplace_back(customer);
    }
    EXPECT_TRUE(RunUntil(
        [&] {
            // One living patient is enough to keep waiting, so the condition holds when the last
            // of them has been removed.
            for (const Ref<Customer>& c : leaving)
                if (c) return false;
            return true;
        },
        10.0))
        << "patients still stand at the exit";
}
} // namespace
