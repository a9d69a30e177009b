#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/pool/PoolManager.h"
#include "engine/tween/Tween.h"
#include "engine/visual/Visual.h"
#include "engine/visual/VisualRegistration.h"
#include "game/economy/DropManager.h"
#include "game/economy/GameEconomyManager.h"
#include "game/hospital/Customer.h"
#include "game/hospital/ExaminationRoom.h"
#include "game/hospital/PatientPool.h"
#include "game/hospital/ReceptionManager.h"
#include "game/hospital/RoomManager.h"
#include "tests/game/hospital/HospitalWorld.h"

namespace {

// Everything a patient's tree says about itself that a fresh copy fixes: the objects,
// each component's switches and fields, and the run-time state the game reads (the
// animator's values and counts, the agent, the body, the visit). Ids and the root's
// place are left out: a reused patient has its own.
std::string Describe(GameObject& root) {
    std::ostringstream out;
    root.VisitSubtree(true, [&](GameObject& o) {
        const Transform& t = o.GetTransform();
        out << "object " << o.Name() << " tag " << o.Tag() << " layer " << o.Layer() << " on " << o.ActiveSelf();
        if (&o != &root)
            out << " at " << t.LocalPosition().x << ',' << t.LocalPosition().y << ',' << t.LocalPosition().z
                << " scale " << t.LocalScale().x;
        out << '\n';
        for (const auto& c : o.Components()) {
            out << "  enabled " << c->Enabled() << " awake " << c->IsAwake() << " started " << c->HasStarted()
                << " invoking " << c->IsInvoking("DespawnSelf") << '\n';
            if (auto* a = dynamic_cast<Animator*>(c.get())) {
                out << "  animator last '" << a->LastTrigger() << "' at " << a->LastTriggerTime() << " layers "
                    << a->LayerCount() << '\n';
                for (const auto& [name, v] : a->Values()) {
                    out << "    " << name << ' ' << static_cast<int>(v.type) << ' ' << v.boolValue << ' '
                        << v.floatValue << ' ' << v.intValue << ' ' << v.setFrame;
                    if (v.type == AnimatorParameterType::Trigger) out << " count " << a->TriggerCount(name);
                    out << '\n';
                }
            } else if (auto* n = dynamic_cast<NavMeshAgent*>(c.get())) {
                out << "  agent " << n->speed << ' ' << n->acceleration << ' ' << n->angularSpeed << ' '
                    << n->stoppingDistance << ' ' << n->radius << ' ' << n->height << ' ' << n->updateRotation
                    << " in crowd " << n->IsActive() << '\n';
            } else if (auto* b = dynamic_cast<Rigidbody*>(c.get())) {
                out << "  body " << b->IsKinematic() << ' ' << b->UseGravity() << ' ' << b->mass << " v "
                    << b->Velocity().x << ',' << b->Velocity().y << ',' << b->Velocity().z << " w "
                    << b->AngularVelocity().x << " contacts " << b->ContactCount() << " asleep " << b->IsSleeping()
                    << '\n';
            } else if (auto* k = dynamic_cast<CapsuleCollider*>(c.get())) {
                out << "  capsule " << k->radius << ' ' << k->height << ' ' << k->center.y << ' ' << k->isTrigger
                    << '\n';
            } else if (auto* v = dynamic_cast<Visual*>(c.get())) {
                out << "  visual " << static_cast<int>(v->shape) << ' ' << v->size.y << ' ' << v->color.r << ','
                    << v->color.g << ',' << v->color.b << ' ' << v->castShadow << '\n';
            } else if (auto* p = dynamic_cast<Customer*>(c.get())) {
                out << "  patient to " << static_cast<int>(p->TargetLocation()) << " room "
                    << (p->TargetRoom() != nullptr) << " table " << (p->TargetCafeTable() != nullptr) << " coffee "
                    << p->IsOrderedCoffee() << p->IsServedCoffee() << " hand "
                    << (p->coffeeHolderPoint ? p->coffeeHolderPoint->GetGameObject().Name() : "none") << '\n';
            }
        }
        return true;
    });
    return out.str();
}

// The game's own patient templates on the hospital world, with an examination room of a
// half-second treatment, a reception whose exit lies 12 m away, and the economy it pays into.
class PatientReuseTest : public ::testing::Test, public HospitalWorld {
public:
    PatientReuseTest() {
        RegisterVisualComponents(registry);
        patientA = assets.LoadTemplate("templates/PatientA.json");
        emergencyPatient = assets.LoadTemplate("templates/EmergencyPatient.json");
        economy = Make("Economy")->AddComponent<GameEconomyManager>();
        economy->gameEconomySO = std::make_shared<GameEconomySO>();
        economy->gameEconomySO->examinationRoomRevenueList = {2};
        Make("Drops")->AddComponent<DropManager>()->Construct(&pools);
        reception = Make("Reception")->AddComponent<ReceptionManager>();
        reception->exitPoint = &Make("Exit", nullptr, Vector3(-12, 0, 0))->GetTransform();
        GameObject* roomsObject = Make("Rooms");
        rooms = roomsObject->AddComponent<RoomManager>();
        rooms->Construct(&events);
        GameObject* e = Make("Exam", roomsObject, Vector3(4, 0, 0));
        exam = e->AddComponent<ExaminationRoom>();
        GameObject* content = Make("Content", e);
        exam->customerHolder = &Make("Holder", content, Vector3(4, 0, 0))->GetTransform();
        exam->customerDirector = AddTreatment(*content, 0.5f);
        exam->roomLevels.push_back(Make("Level", content));
        rooms->rooms = {exam};
    }

    GameObject* Spawn(const std::shared_ptr<Template>& tpl) {
        GameObject* o = PatientPool::Spawn(world, tpl, nullptr);
        if (o) o->GetTransform().SetPosition(Vector3(0, 0, 0));
        return o;
    }
    static Customer& Patient(GameObject& o) { return *o.GetComponent<Customer>(); }
    // Sent to the room, treated and walked out of the door, where it puts itself away.
    bool Visit(GameObject& o) {
        Patient(o).DoWalk();
        Patient(o).GoToRoom(*exam);
        return RunUntil([&] { return !o.ActiveSelf(); }, 20.0);
    }

    DataLoader assets{registry, CLINIC_TEST_ASSETS};
    std::shared_ptr<Template> patientA;
    std::shared_ptr<Template> emergencyPatient;
    GameEconomyManager* economy = nullptr;
    ReceptionManager* reception = nullptr;
    RoomManager* rooms = nullptr;
    ExaminationRoom* exam = nullptr;
};

// However a patient's last life went, the one handed out again reads exactly as a copy
// built from the template at the same moment, three lives in a row, with ids of its own.
TEST_F(PatientReuseTest, AReusedPatientReadsAsAFreshCopyWhateverItsLastLifeLeftBehind) {
    struct Life {
        const char* name;
        std::function<void(PatientReuseTest&, GameObject&)> live; // ends with the patient put away
    };
    const std::vector<Life> lives = {
        {"a whole visit, out by the door", [](PatientReuseTest& t, GameObject& o) { ASSERT_TRUE(t.Visit(o)); }},
        {"put away mid-walk, its agent in the crowd and a trigger pulled",
         [](PatientReuseTest& t, GameObject& o) {
             Patient(o).GoToExit();
             t.Frames(20);
             ASSERT_TRUE(o.GetComponent<NavMeshAgent>()->IsActive());
             Patient(o).GetComponent<Animator>()->SetTrigger("Drink");
             Patient(o).DespawnSelf();
         }},
        {"put away mid-treatment, parented in the room",
         [](PatientReuseTest& t, GameObject& o) {
             Patient(o).GoToRoom(*t.exam);
             ASSERT_TRUE(t.RunUntil([&] { return o.GetTransform().Parent() == t.exam->customerHolder; }, 10.0));
             Patient(o).DespawnSelf();
             t.exam->isEmpty = true;
         }},
        {"changed by hand: renamed, retagged, child moved, fields and switches turned",
         [](PatientReuseTest&, GameObject& o) {
             o.SetName("Renamed");
             o.SetTag("Untagged");
             o.SetLayer(3);
             Transform& hand = *o.GetTransform().Children().front();
             hand.SetLocalPosition(Vector3(5, 5, 5));
             hand.GetGameObject().SetActive(false);
             o.GetComponent<NavMeshAgent>()->speed = 9.0f;
             o.GetComponent<Visual>()->color = Color{0.0f, 0.0f, 1.0f, 1.0f};
             o.GetComponent<Rigidbody>()->SetVelocity(Vector3(1, 2, 3));
             o.GetComponent<CapsuleCollider>()->SetEnabled(false);
             o.GetComponent<Animator>()->SetFloat("Movement", 4.0f);
             Patient(o).DespawnSelf();
         }},
    };
    for (const Life& life : lives) {
        SCOPED_TRACE(life.name);
        GameObject* first = Spawn(patientA);
        ASSERT_NE(first, nullptr);
        Frames(1);
        for (int round = 0; round < 3; ++round) {
            GameObject* o = round == 0 ? first : Spawn(patientA);
            ASSERT_EQ(o, first) << "round " << round << ": the kept patient is handed out again";
            Frames(1);
            const int id = o->GetInstanceID();
            life.live(*this, *o);
            Frames(1);
            ASSERT_FALSE(o->ActiveSelf());
            GameObject* again = Spawn(patientA);
            ASSERT_EQ(again, first);
            EXPECT_NE(again->GetInstanceID(), id);
            GameObject* fresh = patientA->Instantiate(scene, Vector3(0), Math::Identity());
            Frames(1);
            EXPECT_EQ(Describe(*again), Describe(*fresh));
            // One built just before the reuse takes the next ids: the reuse drew its own as a build does.
            EXPECT_LT(fresh->GetInstanceID(), again->GetInstanceID());
            scene.Destroy(fresh);
            Patient(*again).DespawnSelf();
            Frames(1);
        }
        Patient(*Spawn(patientA)).DespawnSelf();
        Frames(1);
    }
}

// Searches and the frame's walks meet a reused patient after every older object, as they
// would a fresh copy: the patient built second comes first once the first one is reused.
TEST_F(PatientReuseTest, AReusedPatientComesAfterOlderOnesInSearchesAndWalks) {
    GameObject* a = Spawn(patientA);
    GameObject* b = Spawn(emergencyPatient);
    Frames(1);
    Patient(*a).DespawnSelf();
    Frames(1);
    ASSERT_EQ(Spawn(patientA), a);
    Frames(1);
    std::vector<Customer*> order;
    for (Customer* c : scene.ObjectsOfType<Customer>()) order.push_back(c);
    EXPECT_EQ(order, (std::vector<Customer*>{&Patient(*b), &Patient(*a)}));
    EXPECT_EQ(scene.FindGameObjectsWithTag("Customer"), (std::vector<GameObject*>{b, a}));
}

// What held a patient that left lets go as it would of a destroyed one: a Ref reads null,
// the queue's step tween neither moves the next patient nor calls back, its own timeout
// does not send the next patient away, and its treatment routine pays nothing.
TEST_F(PatientReuseTest, WhatHeldALeavingPatientLetsGoOfItBeforeItComesBack) {
    GameObject* o = Spawn(patientA);
    Frames(1);
    const Ref<Customer> held(&Patient(*o));
    bool stepped = false;
    Tween::LocalMove(o->GetTransform(), Vector3(0, 0, -5), 2.0f).SetLink(*o).OnComplete([&] { stepped = true; });
    Patient(*o).Invoke("DespawnSelf", 3.0f, [p = &Patient(*o)] { p->DespawnSelf(); });
    Patient(*o).GoToRoom(*exam);
    ASSERT_TRUE(RunUntil([&] { return o->GetTransform().Parent() == exam->customerHolder; }, 10.0));
    const int notes = CountTagged("Money");
    Patient(*o).DespawnSelf();
    EXPECT_FALSE(held);
    exam->isEmpty = true;
    Frames(1);

    GameObject* next = Spawn(patientA);
    ASSERT_EQ(next, o);
    next->GetTransform().SetPosition(Vector3(1, 0, 1));
    RunSeconds(4.0);
    EXPECT_FALSE(stepped);
    EXPECT_EQ(next->GetTransform().Position(), Vector3(1, 0, 1));
    EXPECT_TRUE(next->ActiveSelf()) << "the last life's timeout sent it away";
    EXPECT_TRUE(PoolManager::For(world).IsSpawned(*next));
    EXPECT_EQ(CountTagged("Money"), notes) << "the stopped treatment paid";
    EXPECT_EQ(next->GetTransform().Parent(), nullptr);
}

// A kept patient whose tree no longer matches its template (a component added in play) is
// not handed out half-reset: it is destroyed with a line naming the file, and a fresh copy
// takes its place. With reuse off, every patient is built fresh and destroyed at the exit.
TEST_F(PatientReuseTest, AKeptPatientThatLostItsTemplatesShapeIsReplacedAndReuseCanBeTurnedOff) {
    GameObject* o = Spawn(patientA);
    Frames(1);
    o->AddComponent<Visual>();
    Patient(*o).DespawnSelf();
    Frames(1);
    LogCapture log;
    GameObject* next = Spawn(patientA);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(log.Contains("templates/PatientA.json: object 'PatientA' no longer has the file's shape"));
    Frames(1);
    EXPECT_EQ(next->GetComponents<Visual>().size(), 1u);
    EXPECT_EQ(scene.ObjectsOfType<Customer>(true).empty(), false);
    int kept = 0;
    for (Customer* c : scene.ObjectsOfType<Customer>(true)) kept += c->GetGameObject().ActiveSelf() ? 0 : 1;
    EXPECT_EQ(kept, 0) << "the refused copy is gone";

    GameObject* plain = PatientPool::Spawn(world, patientA, nullptr, false);
    ASSERT_NE(plain, next);
    EXPECT_FALSE(PoolManager::For(world).IsSpawned(*plain));
    const int plainId = plain->GetInstanceID();
    Patient(*plain).DespawnSelf();
    Frames(1);
    EXPECT_EQ(scene.FindByInstanceId(plainId), nullptr);
}

} // namespace
