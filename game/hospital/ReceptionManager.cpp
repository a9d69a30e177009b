#include "game/hospital/ReceptionManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/DataLoader.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEventState.h"
#include "game/core/IGameEventStateBroker.h"
#include "game/core/IGameStateBroker.h"
#include "game/core/SoundCue.h"
#include "game/economy/GameEconomyManager.h"
#include "game/economy/HapticPulse.h"
#include "game/hospital/Customer.h"
#include "game/hospital/ExaminationRoom.h"
#include "game/hospital/PatientPool.h"
#include "game/hospital/RoomManager.h"

void ReceptionManager::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &ReceptionManager::Construct); }

namespace {
constexpr float kQueueStepTime = 1.0f; // seconds for a patient to walk one queue place
}

void ReceptionManager::Describe(FieldList<ReceptionManager>& f) {
    f.Field("receptionist", &ReceptionManager::receptionist)
        .Field("customerDataSO", &ReceptionManager::customerDataSO)
        .Field("receptionDataSO", &ReceptionManager::receptionDataSO)
        .Field("callProgressBar", &ReceptionManager::callProgressBar)
        .Field("spawnPoint", &ReceptionManager::spawnPoint)
        .Field("exitPoint", &ReceptionManager::exitPoint)
        .Field("initialSpacing", &ReceptionManager::initialSpacing);
}

void ReceptionManager::Construct(IGameStateBroker* gameStateBroker, IGameEventStateBroker* gameEventStateBroker,
                                 RoomManager* roomManager) {
    _gameStateBroker = gameStateBroker;
    _gameEventStateBroker = gameEventStateBroker;
    _roomManager = roomManager;
    Init();
}

void ReceptionManager::Init() {
    _gameStateBroker->AddOnGameStateChange(ListenerOf(this, [this](GameState state) { OnGameStateChanged(state); }));
}

void ReceptionManager::OnGameStateChanged(GameState gameState) {
    if (gameState != GameState::Running) return;
    canSpawn = true;
    if (callProgressBar) callProgressBar->SetActiveProgressBar(true);
}

void ReceptionManager::Start() {
    if (!customerDataSO || !customerDataSO->reusePatients || !_roomManager) return;
    int rooms = 0;
    for (const RoomBase* room : _roomManager->rooms)
        if (dynamic_cast<const ExaminationRoom*>(room)) ++rooms;
    // Each patient is any of the templates, so each pool is ready for all of them.
    for (const auto& tpl : customerDataSO->customerList)
        if (tpl) PatientPool::Preload(GetWorld(), tpl, 2 * kMaxQueue + rooms);
}

void ReceptionManager::Update() {
    if (canSpawn) {
        timer += Time().deltaTime;
        if (timer >= kSpawnInterval) {
            // Reset also with a full queue, so attempts keep a fixed rhythm.
            timer = 0.0f;
            if (static_cast<int>(customers.size()) < kMaxQueue) SpawnCustomer();
        }
    }
    if (!CanCall()) return;
    callProgress += Time().deltaTime;
    const float maxValue =
        receptionDataSO ? receptionDataSO->customerCallingSpeed : ReceptionDataSO{}.customerCallingSpeed;
    if (callProgressBar)
        callProgressBar->Progress(callProgress, maxValue, [this] { CompleteCall(); });
    else if (callProgress >= maxValue)
        CompleteCall();
}

bool ReceptionManager::CanCall() const {
    if (customers.empty()) return false;
    const bool someoneCalls = isCalling || (receptionist && receptionist->ActiveSelf());
    return someoneCalls && _roomManager && _roomManager->HasAvailableAnyRoom<ExaminationRoom>(false);
}

void ReceptionManager::CompleteCall() {
    // Same frame as the availability test in CanCall, so the search finds a room.
    if (ExaminationRoom* room = _roomManager->GetAvailableRoom<ExaminationRoom>(false)) SendHeadPatientToRoom(*room);
    isCalling = false;
    callProgress = 0.0f;
}

void ReceptionManager::SpawnCustomer() {
    if (!customerDataSO || customerDataSO->customerList.empty()) {
        Debug::LogError(
            "ReceptionManager: customerDataSO has no patient templates in customerList; no patient spawned");
        return;
    }
    const auto& list = customerDataSO->customerList;
    const auto& tpl = list[static_cast<size_t>(GetWorld().Rng().Range(0, static_cast<int>(list.size())))];
    GameObject* copy = PatientPool::Spawn(GetWorld(), tpl, &GetTransform(), customerDataSO->reusePatients);
    if (!copy) return; // the loader has said why
    copy->GetTransform().SetPosition(spawnPoint ? spawnPoint->Position() : GetTransform().Position());
    copy->GetTransform().SetRotation(Math::Identity());
    customers.push_back(&copy->GetTransform());
    auto* customer = copy->GetComponent<Customer>();
    if (customer) customer->DoWalk();
    // The link ends the tween with the patient (destroyed, or put back in its pool), so the
    // callback may hold it plainly, which keeps the callback in the tween's own storage.
    Tween::LocalMove(copy->GetTransform(), Vector3(0.0f, 0.0f, initialSpacing), kQueueStepTime)
        .SetLink(*copy)
        .OnComplete([customer] {
            if (customer) customer->DoIdle();
        });
    initialSpacing -= 1.0f;
}

void ReceptionManager::MoveAllCustomersForward() {
    for (Transform* t : customers) {
        auto* customer = t->GetGameObject().GetComponent<Customer>();
        if (customer) customer->DoWalk();
        // A patient still walking into its place steps forward from where it stands now.
        Tween::KillTweensOf(*t);
        const Vector3 p = t->LocalPosition();
        Tween::LocalMove(*t, Vector3(p.x, p.y, p.z + 1.0f), kQueueStepTime)
            .SetLink(t->GetGameObject())
            .OnComplete([customer] { // held plainly: the link ends the tween with the patient
                if (customer) customer->DoIdle();
            });
    }
    initialSpacing += 1.0f;
}

void ReceptionManager::SendHeadPatientToRoom(ExaminationRoom& room) {
    if (customers.empty()) return;
    Transform* head = customers.front();
    // Called while still walking into the queue: its agent takes over from the queue tween.
    Tween::KillTweensOf(*head);
    head->SetParent(nullptr, true);
    auto* customer = head->GetGameObject().GetComponent<Customer>();
    if (customer) {
        auto* economy = GetScene().FindObjectOfType<GameEconomyManager>();
        if (economy)
            customer->GiveMoney(MoneyAction::Spawn, economy->GetReservationRevenue());
        else
            Debug::LogError("ReceptionManager: the scene has no active GameEconomyManager for the reservation fee");
        customer->GoToRoom(room);
    }
    customers.erase(customers.begin());
    MoveAllCustomersForward();
    if (_gameEventStateBroker) _gameEventStateBroker->SetGameEventState(GameEventState::CallCustomer);
    PlayLightImpact(GetWorld());
    PlaySoundCue(GetWorld(), SoundEffect::PatientCalled);
}
