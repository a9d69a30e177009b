#pragma once
#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "engine/routines/Task.h"
#include "game/hospital/LocationType.h"
#include "game/hospital/MoneyAction.h"

class Animator;
class NavMeshAgent;
class ReceptionManager;
class RoomBase;
class ICafe;
struct CafeTable;

// A patient: walks on its own agent to where it was sent, runs that place's routine on
// arrival (treatment, coffee) and pays. Made by plain copying of a template, never
// injected: it finds the reception and the cafe by scene search when it is made, and the
// money pile, drop manager and economy when it pays. Owns nothing shared; at the exit its
// object goes back to its pool (PatientPool) and comes back as a new patient: Awake clears
// every visit's state.
class Customer : public Component {
public:
    // Metres from the destination that count as there: the stopping distance, and an
    // agent's width at the exit.
    [[nodiscard]] float ArrivalDistance() const;
    static void Describe(FieldList<Customer>& f) { f.Field("coffeeHolderPoint", &Customer::coffeeHolderPoint); }

    void Awake() override;
    void Update() override;

    void DoWalk(); // trigger "InitWalk"
    void DoIdle(); // trigger "Idle"
    // Spawn: `count` notes onto the reception's pile. Drop: `count` notes burst out of the patient.
    void GiveMoney(MoneyAction action, int count);
    // To an examination or emergency room's patient place; the room was reserved by the search.
    void GoToRoom(RoomBase& room);
    // Reserves the cafe's first free table and walks there. Ask HasAvailableAnyTable first.
    void GoToCafe();
    void GoToExit();
    void DespawnSelf();

    [[nodiscard]] LocationType TargetLocation() const { return _targetLocation; }
    [[nodiscard]] RoomBase* TargetRoom() const { return _targetRoom; }
    [[nodiscard]] CafeTable* TargetCafeTable() const { return _targetCafeTable; }
    [[nodiscard]] bool IsOrderedCoffee() const { return _isOrderedCoffee; }
    [[nodiscard]] bool IsServedCoffee() const { return _isServedCoffee; }

    Transform* coffeeHolderPoint = nullptr; // the hand that holds the cup

private:
    Routine ExaminationRoomEvent();
    Routine EmergencyRoomEvent();
    Routine CafeRoomEvent();
    void Arrive();
    void WalkTo(const Vector3& destination);
    // Moves onto the room's patient place and starts the treatment sequence once there.
    void SettleIntoRoom(RoomBase& room);
    void EndTreatment(RoomBase& room);

    ReceptionManager* _receptionManager = nullptr;
    ICafe* _cafeManager = nullptr;
    NavMeshAgent* _agent = nullptr; // disabled in the template until the patient is sent
    Animator* _animator = nullptr;
    RoomBase* _targetRoom = nullptr;
    CafeTable* _targetCafeTable = nullptr;
    bool _isOrderedCoffee = false;
    bool _isServedCoffee = false;
    LocationType _targetLocation = LocationType::ExaminationRoom;
    GameObject* _coffeeInstance = nullptr;
};
