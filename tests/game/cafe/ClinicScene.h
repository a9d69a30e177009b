#pragma once
#include "tests/game/hospital/HospitalWorld.h"

class CafeManager;
class Collider;
class Customer;
class DropManager;
class EmergencyManager;
class EmergencyRoom;
class ExaminationRoom;
class GameEconomyManager;
class MoneySpawner;
class PlayerTakeStack;
class ReceptionManager;
class RoomManager;
class StackFactory;
class Waiter;

// A small clinic on the fixture's floor, wired by hand the way the composition root
// would: a reception at the origin with a receptionist (off) and a pile, one examination
// room with one part and a 2 s treatment, a closed emergency room with one serum place
// and its supply, a serum dispenser, an open cafe with two tables, and a player with a
// kinematic body. Patients pay 3 notes at the desk, 2 after the examination, 5 after the
// emergency room and 10 after the coffee.
class ClinicScene : public HospitalWorld {
public:
    ClinicScene();

    [[nodiscard]] int NotesOnPile() const;
    [[nodiscard]] int NotesOnFloor() const { return CountTagged("Money"); }
    // The player's body goes there; trigger volumes notice it at the next physics step.
    void MovePlayer(const Vector3& position);
    void OpenEmergencyRoom();
    void CloseCafe();
    // The player stands at the room's part until it is clean.
    bool CleanExamRoom();

    GameEconomyManager* economy = nullptr;
    MoneySpawner* pile = nullptr;
    DropManager* drops = nullptr;
    RoomManager* rooms = nullptr;
    ExaminationRoom* exam = nullptr;
    EmergencyRoom* emergency = nullptr;
    EmergencyManager* supply = nullptr;
    ReceptionManager* reception = nullptr;
    StackFactory* dispenser = nullptr;
    CafeManager* cafe = nullptr;
    Waiter* waiter = nullptr;
    GameObject* player = nullptr;
    PlayerTakeStack* carrier = nullptr;
    int calls = 0; // CallCustomer broadcasts

    static constexpr float kTreatmentTime = 2.0f;          // seconds in the examination room
    static constexpr float kEmergencyTreatmentTime = 1.0f; // seconds in the emergency room
};
