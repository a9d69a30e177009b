#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"
#include "game/core/GameState.h"
#include "game/hospital/CustomerDataSO.h"
#include "game/hospital/ProgressBarController.h"
#include "game/hospital/ReceptionDataSO.h"
#include "game/player/IPlayerStayTargets.h"

class IGameStateBroker;
class IGameEventStateBroker;
class RoomManager;
class ExaminationRoom;

// The reception desk: spawns a patient every two seconds into a single-file queue of at
// most five, and calls the head patient to a free examination room each time the call
// bar fills. The bar fills while the player stands at the desk (the stay counter sets
// isCalling) or while the receptionist is active, and only while some examination room
// is free. The queued patients are children of this object at local (0, 0, z), the head
// at z = -2 and each one behind one unit further down. Registered in the composition
// root as itself; owns nothing: patients are scene objects of their own, kept by their pools.
class ReceptionManager : public Component, public IReceptionCalling {
public:
    static void Describe(FieldList<ReceptionManager>& f);
    void Inject(IObjectResolver& resolver) override;
    void Construct(IGameStateBroker* gameStateBroker, IGameEventStateBroker* gameEventStateBroker,
                   RoomManager* roomManager);
    void Init();
    void OnGameStateChanged(GameState gameState);

    // Builds the patients ahead, before play: as many of each template as the queue, the
    // examination rooms and as many again on their way out or at the cafe can hold.
    void Start() override;
    void Update() override;

    void SetCalling(bool value) override { isCalling = value; }

    // A patient of a random template (reused from its pool) at spawnPoint into the queue's last place.
    void SpawnCustomer();
    // Every queued patient walks one place forward from wherever it stands.
    void MoveAllCustomersForward();
    // The head patient pays its reservation onto the pile and walks to `room`.
    void SendHeadPatientToRoom(ExaminationRoom& room);

    static constexpr int kMaxQueue = 5;           // patients waiting at most
    static constexpr float kSpawnInterval = 2.0f; // seconds between spawn attempts

    std::vector<Transform*> customers;  // the queue, head first
    bool isCalling = false;             // the player is at the desk; cleared after every call
    GameObject* receptionist = nullptr; // calls without the player while active (its own flag)
    std::shared_ptr<CustomerDataSO> customerDataSO;
    std::shared_ptr<ReceptionDataSO> receptionDataSO;
    ProgressBarController* callProgressBar = nullptr;
    Transform* spawnPoint = nullptr; // where new patients appear
    Transform* exitPoint = nullptr;  // where leaving patients walk to
    float initialSpacing = -2.0f;    // local z of the place behind the last patient
    float timer = 0.0f;              // seconds since the last spawn attempt, 0..kSpawnInterval
    bool canSpawn = false;           // set at the first Running, never cleared
    float callProgress = 0.0f;       // seconds of calling, 0..customerCallingSpeed; kept while paused

private:
    [[nodiscard]] bool CanCall() const;
    void CompleteCall();

    IGameStateBroker* _gameStateBroker = nullptr;
    IGameEventStateBroker* _gameEventStateBroker = nullptr;
    RoomManager* _roomManager = nullptr;
};
