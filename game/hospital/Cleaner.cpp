#include "game/hospital/Cleaner.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/hospital/ExaminationRoom.h"
#include "game/hospital/RoomManager.h"
#include "game/hospital/RoomPart.h"

void Cleaner::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &Cleaner::Construct); }

namespace {
constexpr float kSearchInterval = 1.0f; // seconds between searches for a dirty room
constexpr float kStartDelay = 1.0f;     // seconds after creation before the cleaner starts
constexpr float kSettleTime = 0.1f;     // seconds standing at a part before cleaning starts
constexpr float kTurnTime = 1.0f;       // seconds of the turn back to the start facing

RoomPart* FirstDirtyPart(const ExaminationRoom& room) {
    for (RoomPart* part : room.roomParts)
        if (part && !part->isClean) return part;
    return nullptr;
}
} // namespace

void Cleaner::Describe(FieldList<Cleaner>& f) {
    f.Field("targetRoomArea", &Cleaner::targetRoomArea)
        .Field("cleanerDataSO", &Cleaner::cleanerDataSO)
        .Field("cleanTotalTimeObjs", &Cleaner::cleanTotalTimeObjs);
}

void Cleaner::Awake() {
    _firstPosition = GetTransform().Position();
    _firstRotation = GetTransform().Rotation();
    _animator = GetComponentInChildren<Animator>(true);
    if (!_roomManager) _roomManager = GetScene().FindObjectOfType<RoomManager>(true);
    _agent = GetComponent<NavMeshAgent>();
}

void Cleaner::Start() {
    Invoke("PrepareForClean", kStartDelay, [this] { PrepareForClean(); });
}

void Cleaner::PrepareForClean() {
    if (_agent) _agent->SetEnabled(true);
}

void Cleaner::SetCleanerMovementSpeed() {
    if (cleanerDataSO) _agent->SetSpeed(cleanerDataSO->movementSpeed);
}

float Cleaner::GetCleanerCleanTotalTime() const {
    size_t level = 0;
    for (size_t i = 0; i < cleanTotalTimeObjs.size(); ++i)
        if (cleanTotalTimeObjs[i] && cleanTotalTimeObjs[i]->ActiveInHierarchy()) {
            level = i;
            break;
        }
    const std::vector<float>* times = cleanerDataSO ? &cleanerDataSO->roomCleanSpeedTimes : nullptr;
    if (times && level < times->size()) return (*times)[level];
    Debug::LogError(
        "Cleaner '{}': cleanerDataSO.roomCleanSpeedTimes has no entry for level {}; add one per level object", Name(),
        level);
    return (times && !times->empty()) ? times->back() : 0.0f;
}

void Cleaner::RotateFirstRotation() {
    // One turn at a time: restarting it every frame would only slow it down.
    if (_turn.IsActive() || Math::Angle(GetTransform().Rotation(), _firstRotation) < 0.01f) return;
    _turn = Tween::Rotate(GetTransform(), _firstRotation, kTurnTime).SetLink(*this);
}

bool Cleaner::AtDestination() const {
    // Within its own radius it is there: the crowd may hold it a hand's breadth short
    // (a patient, a table), and waiting for the last centimetres would keep it there for ever.
    return !_agent->PathPending() && _agent->RemainingDistance() <= std::max(_agent->stoppingDistance, _agent->radius);
}

void Cleaner::Update() {
    if (!_agent || !_agent->Enabled() || !_roomManager) return;
    SetCleanerMovementSpeed();
    if (_animator) _animator->SetFloat("Movement", _agent->RemainingDistance());
    if (_isCleaning) return;
    _timer += Time().deltaTime;
    if (_timer <= kSearchInterval) return;
    _timer = 0.0f;
    ExaminationRoom* room = _roomManager->GetDirtyRoom(targetRoomArea);
    if (!room) return;
    _isCleaning = true;
    if (IsRunning(_cleaningRoutine)) StopRoutine(_cleaningRoutine);
    _cleaningRoutine = StartRoutine(CleanRoom(room));
}

Routine Cleaner::CleanRoom(ExaminationRoom* room) {
    float timer = 0.0f; // seconds standing at the target part
    bool moving = false;
    bool finished = false;
    RoomPart* target = FirstDirtyPart(*room);
    for (;;) {
        if (!moving) {
            if (target) _agent->SetDestination(target->GetTransform().Position());
            moving = true;
            timer = 0.0f;
        }
        if (finished && AtDestination()) {
            RotateFirstRotation();
        } else if (!target || target->isClean) {
            // Cleaned by us, by the player, or before we got there.
            if (_animator) _animator->SetBool("Clean", false);
            if (room->IsCleanAllRoomParts()) {
                _isCleaning = false;
                // Stay put while a dirty room remains anywhere: the next search may hand it over.
                if (!finished && !_roomManager->HasAvailableAnyRoom<ExaminationRoom>(true)) {
                    finished = true;
                    _agent->SetDestination(_firstPosition);
                }
            } else {
                target = FirstDirtyPart(*room);
                moving = false;
            }
        } else if (AtDestination()) {
            timer += Time().deltaTime;
            if (timer > kSettleTime) {
                if (_animator) _animator->SetBool("Clean", true);
                target->SetCleanTimeAndCall(GetCleanerCleanTotalTime());
            }
        }
        co_await NextFrame{};
    }
}
