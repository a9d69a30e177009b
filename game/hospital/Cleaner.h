#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"
#include "engine/tween/Tween.h"
#include "game/hospital/CleanerDataSO.h"
#include "game/hospital/RoomArea.h"

class Animator;
class ExaminationRoom;
class NavMeshAgent;
class RoomManager;
class RoomPart;

// A hired cleaner: once a second it looks for a dirty examination room of its area,
// walks from dirty part to dirty part and stands at each until it is clean, and goes
// back to where it started once no room anywhere needs a cleaner. Its level objects
// (switched on by purchases) pick its cleaning time. Finds the room registry by scene
// search when made, and takes it again if injected.
class Cleaner : public Component {
public:
    static void Describe(FieldList<Cleaner>& f);
    void Inject(IObjectResolver& resolver) override;
    void Construct(RoomManager* roomManager) { _roomManager = roomManager; }

    void Awake() override;
    void Start() override; // PrepareForClean in one second
    void Update() override;

    void PrepareForClean(); // enables the agent; the cleaner does nothing before
    void SetCleanerMovementSpeed();
    // Seconds per part at the level of the first active level object (index 0 when none is).
    [[nodiscard]] float GetCleanerCleanTotalTime() const;
    void RotateFirstRotation();

    [[nodiscard]] bool IsCleaning() const { return _isCleaning; }

    RoomArea targetRoomArea = RoomArea::Shared; // Shared serves every area
    std::shared_ptr<CleanerDataSO> cleanerDataSO;
    std::vector<GameObject*> cleanTotalTimeObjs; // level objects

private:
    Routine CleanRoom(ExaminationRoom* room);
    [[nodiscard]] bool AtDestination() const;

    RoomManager* _roomManager = nullptr;
    float _timer = 0.0f; // seconds since the last search, 0..1
    NavMeshAgent* _agent = nullptr;
    RoutineHandle _cleaningRoutine;
    Animator* _animator = nullptr;
    Vector3 _firstPosition{0.0f};
    Quaternion _firstRotation = Math::Identity();
    bool _isCleaning = false; // a job is in progress: no search meanwhile
    Tween _turn;              // the turn back to _firstRotation
};
