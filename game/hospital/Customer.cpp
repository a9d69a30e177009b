#include "game/hospital/Customer.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/animation/PlayableDirector.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/pool/PoolManager.h"
#include "engine/tween/Tween.h"
#include "game/economy/DropManager.h"
#include "game/economy/GameEconomyManager.h"
#include "game/economy/MoneySpawner.h"
#include "game/hospital/EmergencyRoom.h"
#include "game/hospital/ExaminationRoom.h"
#include "game/hospital/ICafe.h"
#include "game/hospital/PatientPool.h"
#include "game/hospital/ReceptionManager.h"

namespace {
constexpr float kCafeChance = 0.25f;    // draws below this walk out: three in four visit the cafe
constexpr float kExitTimeout = 30.0f;   // seconds; a patient stuck on its way out is removed anyway
constexpr float kDrinkingTime = 6.0f;   // seconds of drinking, waiting for the cup not counted
constexpr float kDropSpread = 1.5f;     // metres around the patient that dropped notes start from
constexpr float kDropHeight = 1.0f;     // metres above the patient's feet
constexpr float kSettleTurnTime = 0.5f; // seconds to face the room's way
constexpr float kSettleMoveTime = 0.1f; // seconds to step onto the patient place
constexpr float kCafeTurnTime = 1.0f;   // seconds to turn to the counter after ordering
constexpr float kSeatStepTime = 0.3f;   // seconds to step onto the cafe seat from beside it, and off again

// Entry `index` of a revenue list; past the end is a data error of the economy record,
// reported, and read as the last entry (or nothing for an empty list).
int RevenueAt(const std::vector<int>& list, int index) {
    if (index >= 0 && static_cast<size_t>(index) < list.size()) return list[static_cast<size_t>(index)];
    Debug::LogError(
        "GameEconomySO.examinationRoomRevenueList has no entry for room level {} ({} entries); add one per room level",
        index, list.size());
    return list.empty() ? 0 : list.back();
}
} // namespace

void Customer::Awake() {
    // A patient reused from its pool wakes again: nothing of its last visit stays.
    _targetRoom = nullptr;
    _targetCafeTable = nullptr;
    _isOrderedCoffee = false;
    _isServedCoffee = false;
    _targetLocation = LocationType::ExaminationRoom;
    _coffeeInstance = nullptr;
    _agent = GetComponent<NavMeshAgent>();
    _animator = GetComponentInChildren<Animator>(true);
    _receptionManager = GetScene().FindObjectOfType<ReceptionManager>(true);
    _cafeManager = GetScene().FindObjectOfType<ICafe>(true);
}

void Customer::Update() {
    if (!_agent || !_agent->Enabled()) return;
    if (_animator) _animator->SetFloat("Movement", _agent->RemainingDistance());
    if (_agent->RemainingDistance() <= ArrivalDistance() && !_agent->PathPending()) Arrive();
}

float Customer::ArrivalDistance() const {
    if (!_agent) return 0.0f;
    // The way out is a door, not a spot: the crowd keeps agents a diameter apart, so
    // patients leaving together cannot all reach the point itself and would push against
    // each other there for ever. Anyone within an agent's width of it is out.
    if (_targetLocation == LocationType::Exit) return std::max(_agent->stoppingDistance, 2.0f * _agent->radius);
    return _agent->stoppingDistance;
}

void Customer::Arrive() {
    _agent->SetEnabled(false);
    switch (_targetLocation) {
    case LocationType::ExaminationRoom: StartRoutine(ExaminationRoomEvent()); break;
    case LocationType::EmergencyRoom: StartRoutine(EmergencyRoomEvent()); break;
    case LocationType::Cafe: StartRoutine(CafeRoomEvent()); break;
    case LocationType::Exit: DespawnSelf(); break;
    }
}

void Customer::DoWalk() {
    if (_animator) _animator->SetTrigger("InitWalk");
}

void Customer::DoIdle() {
    if (_animator) _animator->SetTrigger("Idle");
}

void Customer::GiveMoney(MoneyAction action, int count) {
    if (action == MoneyAction::Spawn) {
        if (auto* spawner = GetScene().FindObjectOfType<MoneySpawner>())
            spawner->SpawnMoney(count);
        else
            Debug::LogError("Customer: the scene has no active MoneySpawner to pay {} notes onto", count);
        return;
    }
    auto* drops = GetScene().FindObjectOfType<DropManager>();
    if (!drops) {
        Debug::LogError("Customer: the scene has no active DropManager to drop {} notes", count);
        return;
    }
    // Only the horizontal part of a point in the unit sphere spreads the burst.
    Vector3 r;
    Random& rng = GetWorld().Rng();
    do {
        r = Vector3(rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f));
    } while (glm::dot(r, r) > 1.0f);
    const Vector3 p = GetTransform().Position();
    drops->SpawnMoney(Vector3(p.x + kDropSpread * r.x, p.y + kDropHeight, p.z + kDropSpread * r.z), count, false,
                      false);
}

void Customer::WalkTo(const Vector3& destination) {
    if (!_agent) {
        Debug::LogError("Customer '{}' has no NavMeshAgent to walk with", Name());
        return;
    }
    _agent->SetEnabled(true);
    _agent->SetDestination(destination);
}

void Customer::GoToRoom(RoomBase& room) {
    _targetRoom = &room;
    _targetLocation = dynamic_cast<EmergencyRoom*>(&room) ? LocationType::EmergencyRoom : LocationType::ExaminationRoom;
    WalkTo(room.customerHolder ? room.customerHolder->Position() : room.GetTransform().Position());
}

void Customer::GoToCafe() {
    _targetCafeTable = _cafeManager->GetAvailableTable();
    if (!_targetCafeTable) { // taken since the patient looked: home without a coffee
        GoToExit();
        Invoke("DespawnSelf", kExitTimeout, [this] { DespawnSelf(); });
        return;
    }
    _targetLocation = LocationType::Cafe;
    WalkTo(_cafeManager->CustomerPoint(*_targetCafeTable));
}

void Customer::GoToExit() {
    _targetLocation = LocationType::Exit;
    if (_receptionManager && _receptionManager->exitPoint)
        WalkTo(_receptionManager->exitPoint->Position());
    else
        Debug::LogError("Customer '{}': no reception with an exitPoint to walk out to", Name());
}

void Customer::DespawnSelf() {
    GameObject& self = GetGameObject();
    if (!self.ActiveSelf() || GetScene().IsDestroyPending(self)) return;
    // A cup still in hand goes back to its own pool rather than away with the patient.
    if (_coffeeInstance) {
        PoolManager& pools = PoolManager::For(GetWorld());
        if (pools.IsSpawned(*_coffeeInstance)) pools.Despawn(_coffeeInstance);
        _coffeeInstance = nullptr;
    }
    // Tweens moving it (the queue's steps, the seat) end here, as they would with a destroy.
    Tween::KillTweensOf(self);
    for (Transform* child : GetTransform().Children()) Tween::KillTweensOf(child->GetGameObject());
    PatientPool::Release(GetWorld(), self);
}

void Customer::SettleIntoRoom(RoomBase& room) {
    Tween::LocalRotate(GetTransform(), Math::Identity(), kSettleTurnTime).SetLink(*this);
    PlayableDirector* director = room.customerDirector;
    Tween::LocalMove(GetTransform(), Vector3(0.0f), kSettleMoveTime).SetLink(*this).OnComplete([director] {
        if (director) director->Play();
    });
}

void Customer::EndTreatment(RoomBase& room) {
    GetTransform().SetParent(nullptr, true);
    if (PlayableDirector* director = room.customerDirector) {
        // Rewound and evaluated so that the room's figures return to their first pose.
        director->Stop();
        director->SetTime(0.0);
        director->Evaluate();
    }
}

Routine Customer::ExaminationRoomEvent() {
    auto* room = dynamic_cast<ExaminationRoom*>(_targetRoom);
    if (!room) co_return;
    float timer = 0.0f; // seconds since arrival, covering the step onto the place
    GetTransform().SetParent(room->customerHolder, true);
    SettleIntoRoom(*room);
    const float duration = room->customerDirector ? room->customerDirector->duration : 0.0f;
    while (duration > timer) {
        timer += Time().deltaTime;
        co_await NextFrame{};
    }
    // The fee follows the room's level at the end of the treatment.
    if (auto* economy = GetScene().FindObjectOfType<GameEconomyManager>(); economy && economy->gameEconomySO)
        GiveMoney(MoneyAction::Drop,
                  RevenueAt(economy->gameEconomySO->examinationRoomRevenueList, room->GetRoomLevelIndex()) +
                      room->feeLevelNotes);
    else
        Debug::LogError("Customer: no GameEconomyManager with a gameEconomySO to read the examination fee from");
    room->isEmpty = true;
    room->SetRoomDirty();
    EndTreatment(*room);
    const float draw = GetWorld().Rng().Value();
    if (draw >= kCafeChance && _cafeManager && _cafeManager->HasAvailableAnyTable()) {
        GoToCafe();
    } else {
        GoToExit();
        Invoke("DespawnSelf", kExitTimeout, [this] { DespawnSelf(); });
    }
}

Routine Customer::EmergencyRoomEvent() {
    auto* room = dynamic_cast<EmergencyRoom*>(_targetRoom);
    if (!room) co_return;
    float timer = 0.0f; // seconds of treatment; runs only once serum is there
    bool started = false;
    GetTransform().SetParent(room->customerHolder, true);
    const float duration = room->customerDirector ? room->customerDirector->duration : 0.0f;
    for (;;) {
        if (room->SerumCount() > 0) {
            if (!started) {
                SettleIntoRoom(*room);
                started = true;
            }
            timer += Time().deltaTime;
            if (timer >= duration) {
                room->isEmpty = true;
                room->DecreaseSerum();
                if (auto* economy = GetScene().FindObjectOfType<GameEconomyManager>();
                    economy && economy->gameEconomySO)
                    GiveMoney(MoneyAction::Drop, economy->gameEconomySO->emergencyRoomRevenue);
                GoToExit();
                EndTreatment(*room);
                co_return;
            }
        }
        co_await NextFrame{};
    }
}

Routine Customer::CafeRoomEvent() {
    if (!_cafeManager || !_targetCafeTable) co_return;
    float timer = 0.0f; // seconds of drinking only
    // The seat is furniture walkers keep clear of: the agent stops beside it, the patient
    // steps onto it, and back to where it stopped (on the mesh) before walking off.
    const Vector3 stoodAt = GetTransform().Position();
    const Vector3 seatPoint = _cafeManager->CustomerPoint(*_targetCafeTable);
    const Vector3 seat(seatPoint.x, stoodAt.y, seatPoint.z);
    Tween::Move(GetTransform(), seat, kSeatStepTime).SetLink(*this);
    Task<void> order = _cafeManager->OrderCoffee(*_targetCafeTable);
    // Face the cafe about the vertical axis only, so the seated patient stays upright.
    Vector3 toCafe = _cafeManager->CafePosition() - seat;
    toCafe.y = 0.0f;
    if (glm::dot(toCafe, toCafe) > 1e-6f)
        Tween::Rotate(GetTransform(), Math::LookRotation(glm::normalize(toCafe)), kCafeTurnTime).SetLink(*this);
    _isOrderedCoffee = true;
    if (_animator) _animator->SetTrigger("RaiseHand");
    // Polled once per frame; a plain loop, since a lambda temporary inside co_await is
    // destroyed twice by our compiler.
    while (!order.IsCompleted()) co_await NextFrame{};
    if (order.IsFaulted()) {
        // No cup came (the cafe's order failed and said why): the table is freed, nothing
        // is served or paid, and the patient leaves.
        Debug::LogError("Customer '{}': the coffee order failed; leaving without a coffee", Name());
        _isOrderedCoffee = false;
        // The table is freed only once off its seat, as the patient turns to the exit.
        Tween::Move(GetTransform(), stoodAt, kSeatStepTime).SetLink(*this);
        for (float stepped = 0.0f; stepped < kSeatStepTime; stepped += Time().deltaTime) co_await NextFrame{};
        _cafeManager->FreeTable(*_targetCafeTable);
        _targetCafeTable = nullptr;
        GoToExit();
        Invoke("DespawnSelf", kExitTimeout, [this] { DespawnSelf(); });
        co_return;
    }

    if (coffeeHolderPoint) {
        _coffeeInstance = _cafeManager->SpawnCoffee(coffeeHolderPoint->Position());
        if (_coffeeInstance) {
            _coffeeInstance->GetTransform().SetParent(coffeeHolderPoint, true);
            _coffeeInstance->GetTransform().SetLocalRotation(Math::Identity());
        }
    }
    _isServedCoffee = true;
    if (_animator) _animator->SetTrigger("Drink");
    for (;;) {
        timer += Time().deltaTime;
        if (timer >= kDrinkingTime) break;
        co_await NextFrame{};
    }
    _isServedCoffee = false;
    if (_coffeeInstance) PoolManager::For(GetWorld()).Despawn(_coffeeInstance);
    _coffeeInstance = nullptr;
    if (auto* economy = GetScene().FindObjectOfType<GameEconomyManager>(); economy && economy->gameEconomySO)
        GiveMoney(MoneyAction::Drop, economy->gameEconomySO->cafeRevenue);
    Tween::Move(GetTransform(), stoodAt, kSeatStepTime).SetLink(*this);
    for (float stepped = 0.0f; stepped < kSeatStepTime; stepped += Time().deltaTime) co_await NextFrame{};
    _cafeManager->FreeTable(*_targetCafeTable);
    GoToExit();
}
