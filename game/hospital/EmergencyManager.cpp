/*
 * Runs an endless routine that looks for a free emergency room, reserves it and puts a patient on
 * the way to it. Start fills the patient pools before it starts the routine. Each reserved room
 * goes to SpawnPatientForRoom, which gives the reservation back when no patient can be made.
 */
#include "game/hospital/EmergencyManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/DataLoader.h"
#include "game/hospital/Customer.h"
#include "game/hospital/EmergencyRoom.h"
#include "game/hospital/PatientPool.h"
#include "game/hospital/RoomManager.h"

void EmergencyManager::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &EmergencyManager::Construct); }

namespace {
constexpr float kRoutineLoopDelay = 1.0f; // seconds between polls for a free emergency room
}

void EmergencyManager::Describe(FieldList<EmergencyManager>& f) {
    f.Field("customerDataSO", &EmergencyManager::customerDataSO)
        .Field("spawnPoint", &EmergencyManager::spawnPoint)
        .Field("_customerSpawnTime", &EmergencyManager::_customerSpawnTime);
}

void EmergencyManager::Start() {
    // Its patients are built ahead, before play: one per emergency room and one on its way out.
    if (customerDataSO && customerDataSO->reusePatients && _roomManager) {
        int rooms = 0;
        for (const RoomBase* room : _roomManager->rooms)
            if (dynamic_cast<const EmergencyRoom*>(room)) ++rooms;
        // Each template gets the full count, because the random draw may pick the same one every
        // time: 3 emergency rooms and 2 templates make 4 copies of each, 8 in all.
        if (rooms > 0)
            for (const auto& tpl : customerDataSO->customerList)
                if (tpl) PatientPool::Preload(GetWorld(), tpl, rooms + 1);
    }
    StartRoutine(GetCustomerRoutine());
}

Routine EmergencyManager::GetCustomerRoutine() {
    for (;;) {
        co_await WaitSeconds{kRoutineLoopDelay};
        if (_roomManager && _roomManager->HasAvailableAnyRoom<EmergencyRoom>(false)) {
            if (EmergencyRoom* room = _roomManager->GetAvailableRoom<EmergencyRoom>(false)) SpawnPatientForRoom(*room);
            // Adds to the poll delay: with the default of 5 seconds, the next search comes about 6
            // seconds after a patient was sent.
            co_await WaitSeconds{_customerSpawnTime};
        }
    }
}

void EmergencyManager::SpawnPatientForRoom(EmergencyRoom& room) {
    if (!customerDataSO || customerDataSO->customerList.empty()) {
        Debug::LogError(
            "EmergencyManager: customerDataSO has no patient templates in customerList; no patient spawned");
        room.isEmpty = true; // nobody is coming, so the reservation is given back
        return;
    }
    const auto& list = customerDataSO->customerList;
    const auto& tpl = list[static_cast<size_t>(GetWorld().Rng().Range(0, static_cast<int>(list.size())))];
    GameObject* copy = PatientPool::Spawn(GetWorld(), tpl, &GetTransform(), customerDataSO->reusePatients);
    if (!copy) {
        // Without this the room would stay reserved for a patient who does not exist, and no later
        // search would offer it.
        room.isEmpty = true;
        return;
    }
    Transform& t = copy->GetTransform();
    t.SetPosition(spawnPoint ? spawnPoint->Position() : GetTransform().Position());
    t.SetRotation(Math::Identity());
    // The patient was made under this object but walks on its own, so it is detached once its
    // world position is set.
    t.SetParent(nullptr, true);
    if (auto* customer = copy->GetComponent<Customer>()) {
        customer->DoIdle();
        customer->GoToRoom(room);
    }
}
