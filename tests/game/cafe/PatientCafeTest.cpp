#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/pool/PoolManager.h"
#include "game/cafe/Barista.h"
#include "game/cafe/CafeManager.h"
#include "game/hospital/Customer.h"
#include "game/hospital/ExaminationRoom.h"
#include "game/hospital/RoomManager.h"
#include "tests/game/cafe/ClinicScene.h"

namespace {

// Where patients go after their examination, by the state of the cafe. Each patient
// starts on the bed, so only the treatment and the draw after it take time.
TEST(PatientCafeTest, AQuarterWalkOutOfAnOpenCafeAndAClosedOrFullCafeSendsEveryoneOut) {
    struct Case {
        const char* cafe;
        std::function<void(ClinicScene&)> set;
        int minExits, maxExits; // of kPatients
    };
    constexpr int kPatients = 32;
    const Case cases[] = {
        {"open with free tables", [](ClinicScene&) {}, 3, 14},
        {"closed", [](ClinicScene& s) { s.CloseCafe(); }, kPatients, kPatients},
        {"all tables reserved",
         [](ClinicScene& s) {
             for (CafeTable& t : s.cafe->cafeTables) t.isEmpty = false;
         },
         kPatients, kPatients},
    };
    for (const Case& c : cases) {
        ClinicScene clinic;
        c.set(clinic);
        int exits = 0;
        for (int i = 0; i < kPatients; ++i) {
            GameObject* o =
                clinic.patient->Instantiate(clinic.scene, clinic.exam->customerHolder->Position(), Math::Identity());
            auto* customer = o->GetComponent<Customer>();
            customer->GoToRoom(*clinic.rooms->GetAvailableRoom<ExaminationRoom>(false));
            ASSERT_TRUE(clinic.RunUntil([&] { return customer->TargetLocation() != LocationType::ExaminationRoom; },
                                        ClinicScene::kTreatmentTime + 0.5))
                << c.cafe;
            if (customer->TargetLocation() == LocationType::Exit) {
                ++exits;
            } else {
                ASSERT_EQ(customer->TargetLocation(), LocationType::Cafe) << c.cafe;
                clinic.cafe->FreeTable(*customer->TargetCafeTable()); // keep a table free for the next
            }
            clinic.scene.Destroy(o);
            // Picked up at once: a heap of resting notes would only slow the physics step.
            for (const auto& note : clinic.scene.Objects())
                if (note->CompareTag("Money") && note->ActiveInHierarchy())
                    PoolManager::For(clinic.world).Despawn(note.get());
            ASSERT_TRUE(clinic.CleanExamRoom()) << c.cafe;
        }
        EXPECT_GE(exits, c.minExits) << c.cafe;
        EXPECT_LE(exits, c.maxExits) << c.cafe;
    }
}

// An order that fails (here the barista is gone while the cup is being made, so the
// order is cancelled) sends the patient out without a coffee: the table is freed and
// nothing is served or paid for it.
TEST(PatientCafeTest, AFailedCoffeeOrderSendsThePatientOutAndFreesTheTable) {
    ClinicScene clinic;
    LogCapture log;
    GameObject* o = clinic.patient->Instantiate(clinic.scene, clinic.cafe->CustomerPoint(clinic.cafe->cafeTables[0]),
                                                Math::Identity());
    auto* customer = o->GetComponent<Customer>();
    customer->GoToCafe();
    CafeTable* table = customer->TargetCafeTable();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(clinic.RunUntil([&] { return customer->IsOrderedCoffee(); }, 10.0));
    clinic.scene.Destroy(&clinic.scene.FindObjectOfType<Barista>()->GetGameObject());
    ASSERT_TRUE(clinic.RunUntil([&] { return customer->TargetLocation() == LocationType::Exit; }, 10.0))
        << "the patient waited for ever on an order that can no longer come";
    EXPECT_FALSE(customer->IsServedCoffee());
    EXPECT_TRUE(table->isEmpty) << "the table is free for the next patient";
    EXPECT_TRUE(log.Contains("the coffee order failed; leaving without a coffee"));
}

} // namespace
