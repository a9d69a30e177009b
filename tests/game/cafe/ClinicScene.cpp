/*
 * Assembles a small working clinic in code: money, two treatment rooms, a reception, an emergency
 * supply, a dispenser, a cafe and a player who can carry things. The constructor follows the
 * dependencies, with the pool templates first and the rooms before the reception and supply that
 * receive them. The components share the fixture's pools and events, so what one area does can
 * reach another. The small functions at the end let a test open, close, clean or walk without
 * knowing the object layout. Some of them address children by index, so the order of creation
 * matters.
 */
#include "tests/game/cafe/ClinicScene.h"

#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Image.h"
#include "game/cafe/Barista.h"
#include "game/cafe/CafeComponents.h"
#include "game/cafe/CafeManager.h"
#include "game/cafe/Waiter.h"
#include "game/economy/DropManager.h"
#include "game/economy/GameEconomyManager.h"
#include "game/economy/MoneySpawner.h"
#include "game/hospital/EmergencyManager.h"
#include "game/hospital/EmergencyRoom.h"
#include "game/hospital/ExaminationRoom.h"
#include "game/hospital/PlayerTakeStack.h"
#include "game/hospital/ReceptionManager.h"
#include "game/hospital/RoomManager.h"
#include "game/hospital/RoomPart.h"
#include "game/hospital/StackFactory.h"

namespace {
constexpr int kGroundLayer = 8; // dropped notes come to rest on this layer

// The controller sits on the owner while the image sits on a hidden child. Hiding the bar
// therefore leaves the owner and its controller active.
ProgressBarController* AddBar(HospitalWorld& w, GameObject& owner) {
    auto* bar = owner.AddComponent<ProgressBarController>();
    bar->progressBarItems = w.Make("Bar", &owner);
    bar->progressBarItems->SetActive(false);
    bar->progressBarImageFill = bar->progressBarItems->AddComponent<Image>();
    return bar;
}
} // namespace

ClinicScene::ClinicScene() {
    RegisterCafeComponents(registry);
    GameObject* ground = Make("Ground", nullptr, Vector3(0, -0.5f, 0));
    ground->SetLayer(kGroundLayer);
    // A box one unit high centred at y -0.5 has its top at y 0, the level on which the areas
    // stand. It reaches 30 units each way, which covers the exit at x -25 and the supply at z 25.
    ground->AddComponent<BoxCollider>()->size = Vector3(60.0f, 1.0f, 60.0f);

    // Notes that fall and lie where they land, and stacked notes for the pile.
    pools.templates[PoolsEnum::Money] =
        MakeTemplate("Banknote", {{"id", "note"},
                                  {"name", "Banknote"},
                                  {"tag", "Money"},
                                  {"components",
                                   {{{"type", "Rigidbody"}, {"mass", 1.0}},
                                    {{"type", "BoxCollider"}, {"size", {0.5, 0.06, 0.26}}},
                                    {{"type", "MoneyDrop"}, {"rb", "note"}}}}});
    // Pile notes carry no components, so they have no body or collider and stay where they are
    // put, unlike the falling notes above.
    pools.templates[PoolsEnum::MoneyStatic] = MakeTemplate("BanknoteStatic", {{"id", "static"}, {"name", "PileNote"}});

    economy = Make("Economy")->AddComponent<GameEconomyManager>();
    economy->gameEconomySO = std::make_shared<GameEconomySO>();
    // No amount occurs in two of these settings: 3 for reservations, 2, 4 or 7 for examinations, 5
    // for emergencies and 10 for the cafe. A single payment can thus be recognised by its size.
    economy->gameEconomySO->reservationRevenueList = {3, 3, 3, 3};
    economy->gameEconomySO->examinationRoomRevenueList = {2, 4, 7};
    economy->gameEconomySO->emergencyRoomRevenue = 5;
    economy->gameEconomySO->cafeRevenue = 10;
    drops = Make("Drops")->AddComponent<DropManager>();
    drops->Construct(&pools);
    pile = Make("Pile", nullptr, Vector3(3, 0, 2))->AddComponent<MoneySpawner>();
    pile->spawnPosition = Vector3(1, 1, 1);
    // The same point as the pile object itself; keep the two in step when moving the pile.
    pile->targetPosition = Vector3(3, 0, 2);
    pile->Construct(&pools);

    GameObject* roomsObject = Make("Rooms");
    rooms = roomsObject->AddComponent<RoomManager>();
    rooms->Construct(&events);

    GameObject* examObject = Make("Exam", roomsObject, Vector3(10, 0, 0));
    exam = examObject->AddComponent<ExaminationRoom>();
    GameObject* examContent = Make("Content", examObject, Vector3(10, 0, 0));
    exam->customerHolder = &Make("Bed", examContent, Vector3(10, 0, 5))->GetTransform();
    exam->customerDirector = AddTreatment(*examContent, kTreatmentTime);
    exam->cleaningSign = Make("Sign", examContent, Vector3(10, 3, 0));
    exam->cleaningSign->SetActive(false);
    GameObject* partObject = Make("Desk", examContent, Vector3(12, 0, 3));
    auto* part = partObject->AddComponent<RoomPart>();
    part->cleanProgressBar = AddBar(*this, *partObject);
    // CleanExamRoom uses entry 0 without checking, so the list must not be empty.
    exam->roomParts = {part};
    exam->roomLevels = {Make("Level0", examContent), Make("Level1", examContent)};
    // Only the first level's object is visible at the start.
    exam->roomLevels[1]->SetActive(false);

    GameObject* erObject = Make("Emergency", roomsObject, Vector3(-10, 0, 10));
    emergency = erObject->AddComponent<EmergencyRoom>();
    auto* door = erObject->AddComponent<BoxCollider>();
    door->isTrigger = true;
    door->center = Vector3(0, 1, 0);
    // Covers x -12 to -8 and z 8 to 12, from the ground to y 2. The bed at z 13 lies outside it.
    door->size = Vector3(4, 2, 4);
    GameObject* erContent = Make("Content", erObject, Vector3(-10, 0, 10));
    // The room starts closed. This is the room's first child, and OpenEmergencyRoom relies on
    // that; the door trigger belongs to the parent and stays active meanwhile.
    erContent->SetActive(false);
    emergency->customerHolder = &Make("Bed", erContent, Vector3(-10, 0, 13))->GetTransform();
    emergency->customerDirector = AddTreatment(*erContent, kEmergencyTreatmentTime);
    emergency->serumStackPoints = {&Make("SerumPlace", erContent, Vector3(-11, 1, 10))->GetTransform()};
    emergency->serumProgressBar = AddBar(*this, *Make("NoSerumSign", erContent, Vector3(-10, 3, 10)));
    emergency->Construct(&events);
    // Filled before the supply and the reception receive the manager, so both find the two rooms
    // in place.
    rooms->rooms = {exam, emergency};

    supply = Make("EmergencySupply", nullptr, Vector3(-10, 0, 25))->AddComponent<EmergencyManager>();
    supply->customerDataSO = std::make_shared<CustomerDataSO>();
    supply->customerDataSO->customerList = {patient};
    supply->spawnPoint = &supply->GetTransform();
    supply->Construct(rooms);

    GameObject* desk = Make("Reception");
    desk->SetTag("Reception");
    reception = desk->AddComponent<ReceptionManager>();
    // The same object as the supply's, not a copy, so a change to the customer list affects both
    // places.
    reception->customerDataSO = supply->customerDataSO;
    reception->receptionDataSO = std::make_shared<ReceptionDataSO>();
    reception->spawnPoint = &Make("Door", nullptr, Vector3(3, 0, -8))->GetTransform();
    reception->exitPoint = &Make("Exit", nullptr, Vector3(-25, 0, -5))->GetTransform();
    reception->callProgressBar = AddBar(*this, *desk);
    reception->receptionist = Make("Receptionist", desk);
    reception->receptionist->SetActive(false);
    reception->Construct(&states, &events, rooms);
    // Counts calls from here on; one raised earlier in the constructor would be missed. The
    // callback captures this, so the scene must stay alive as long as events can be raised.
    events.AddOnGameEventStateChange([this](GameEventState e) {
        if (e == GameEventState::CallCustomer) ++calls;
    });

    GameObject* dispenserObject = Make("Dispenser", nullptr, Vector3(5, 0, 15));
    auto* pad = dispenserObject->AddComponent<BoxCollider>();
    pad->isTrigger = true;
    pad->center = Vector3(0, 1, 0);
    // The pad covers x 4 to 6 and z 14 to 16, so the player has to be moved there to touch it.
    pad->size = Vector3(2, 2, 2);
    dispenser = dispenserObject->AddComponent<StackFactory>();
    dispenser->targetPosition = &Make("Tray", dispenserObject, Vector3(5, 1, 15))->GetTransform();
    dispenser->Construct(&pools);

    GameObject* cafeObject = Make("Cafe", nullptr, Vector3(10, 0, -15));
    // First child of the cafe, whose active state decides whether the cafe is open. CloseCafe
    // switches it off.
    Make("Furniture", cafeObject, Vector3(10, 0, -15));
    GameObject* baristaObject = Make("Barista", nullptr, Vector3(12, 0, -19));
    baristaObject->AddComponent<Animator>();
    auto* barista = baristaObject->AddComponent<Barista>();
    GameObject* waiterObject = Make("Waiter", nullptr, Vector3(6, 0, -15));
    waiterObject->AddComponent<Animator>();
    auto* waiterAgent = waiterObject->AddComponent<NavMeshAgent>();
    waiterAgent->stoppingDistance = 0.2f;
    waiter = waiterObject->AddComponent<Waiter>();
    waiter->coffeeHolderPoint = &Make("Tray", waiterObject, Vector3(6, 1, -14.7f))->GetTransform();
    cafe = cafeObject->AddComponent<CafeManager>();
    cafe->Construct(&pools);
    waiter->Construct(cafe);
    cafe->waiter = waiter;
    cafe->barista = barista;
    cafe->standPoint = &Make("Stand", nullptr, Vector3(10, 0, -17))->GetTransform();
    // Two counter places at x 9 and 10 serve two tables at x 14 and 17. Adding a table means
    // adding a place, as the loader demands of scene files.
    for (int i = 0; i < 2; ++i) {
        const float x = 14.0f + 3.0f * static_cast<float>(i);
        cafe->coffeeStackPoints.push_back(
            &Make("Counter", nullptr, Vector3(9.0f + static_cast<float>(i), 1, -18))->GetTransform());
        CafeTable table;
        table.customerPoint = &Make("Seat", nullptr, Vector3(x, 0, -12))->GetTransform();
        table.waiterPoint = &Make("ServeSpot", nullptr, Vector3(x, 0, -13.5f))->GetTransform();
        cafe->cafeTables.push_back(table);
    }

    // Starts at z 20, clear of both the emergency door and the dispenser pad, so neither trigger
    // is touched before a test moves the player.
    player = Make("Player", nullptr, Vector3(0, 0, 20));
    player->SetTag("Player");
    auto* body = player->AddComponent<Rigidbody>();
    // A kinematic body is not pushed by falling notes or other contacts; the player goes only
    // where MovePlayer sends it.
    body->SetKinematic(true);
    body->SetUseGravity(false);
    auto* shape = player->AddComponent<SphereCollider>();
    shape->center = Vector3(0, 1, 0);
    // The sphere spans y 0.5 to 1.5, inside the height of both triggers, which reach from 0 to 2.
    shape->radius = 0.5f;
    carrier = player->AddComponent<PlayerTakeStack>();
    carrier->stackPoint = Make("StackPoint", player, Vector3(0, 1.5f, -0.3f));
    carrier->Construct(&events);
}

// Counts every child of the pile, so nothing but notes may be parented to it.
int ClinicScene::NotesOnPile() const { return pile->GetTransform().ChildCount(); }

// Moves the body rather than the transform, so that physics sees the motion. Run the world
// afterwards before expecting a trigger to react.
void ClinicScene::MovePlayer(const Vector3& position) { player->GetComponent<Rigidbody>()->MovePosition(position); }

void ClinicScene::OpenEmergencyRoom() { emergency->GetTransform().GetChild(0)->GetGameObject().SetActive(true); }

void ClinicScene::CloseCafe() { cafe->GetTransform().GetChild(0)->GetGameObject().SetActive(false); }

// Returns false if the part is still dirty after 2 s, so callers should check the result.
bool ClinicScene::CleanExamRoom() {
    RoomPart* part = exam->roomParts[0];
    return RunUntil(
        [&] {
            // Requested again at each check, so the cleaning keeps being driven while the world
            // runs, until the part reports itself clean.
            part->SetCleanTimeAndCall(0.5f);
            return part->isClean;
        },
        2.0);
}
