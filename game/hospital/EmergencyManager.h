#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"
#include "game/hospital/CustomerDataSO.h"

class EmergencyRoom;
class RoomManager;

// Sends emergency patients straight to a free emergency room: it polls once a second
// and, after sending one, pauses _customerSpawnTime seconds. Runs from the scene's first
// frame in every game state. Patients come from the reception templates' pools (PatientPool).
class EmergencyManager : public Component {
public:
    static void Describe(FieldList<EmergencyManager>& f);
    void Inject(IObjectResolver& resolver) override;
    void Construct(RoomManager* roomManager) { _roomManager = roomManager; }

    void Start() override;

    // One patient at spawnPoint, sent to `room` (already reserved by the search).
    void SpawnPatientForRoom(EmergencyRoom& room);

    std::shared_ptr<CustomerDataSO> customerDataSO;
    Transform* spawnPoint = nullptr;
    float _customerSpawnTime = 5.0f; // seconds of pause after sending a patient

private:
    Routine GetCustomerRoutine();

    RoomManager* _roomManager = nullptr;
};
