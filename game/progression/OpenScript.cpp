#include "game/progression/OpenScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/economy/CollectionUpdater.h"
#include "game/economy/DropManager.h"
#include "game/economy/GlobalFunctions.h"
#include "game/economy/HapticPulse.h"
#include "game/player/JoystickSystem.h"
#include "game/player/NavMeshBaker.h"
#include "game/player/Tags.h"
#include "game/progression/IOpenedByZone.h"
#include "game/progression/OpenScriptController.h"
#include "game/save/RDataMoney.h"
#include "game/save/RDataOpen.h"

void OpenScript::Describe(FieldList<OpenScript>& f) {
    f.Field("openObjectType", &OpenScript::openObjectType)
        .Field("priceText", &OpenScript::priceText)
        .Field("priceValue", &OpenScript::priceValue)
        .Field("animationDuration", &OpenScript::animationDuration)
        .Field("openList", &OpenScript::openList)
        .Field("closeList", &OpenScript::closeList)
        .Field("starSpawnPoint", &OpenScript::starSpawnPoint)
        .Field("collectStartAmount", &OpenScript::collectStartAmount)
        .Field("startDelay", &OpenScript::startDelay)
        .Field("startCloseWall", &OpenScript::startCloseWall)
        .Field("saveId", &OpenScript::saveId);
}

void OpenScript::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &OpenScript::Construct); }

void OpenScript::Construct(JoystickSystem* joystickSystem, RDataMoney* rDataMoney, CollectionUpdater* collectionUpdater,
                           RDataOpen* rDataOpen, NavMeshBaker* navMeshBaker, DropManager* dropManager,
                           IGameEventStateBroker* gameEventStateBroker) {
    _joystickSystem = joystickSystem;
    _rDataMoney = rDataMoney;
    _collectionUpdater = collectionUpdater;
    _rDataOpen = rDataOpen;
    _navMeshBaker = navMeshBaker;
    _dropManager = dropManager;
    _gameEventStateBroker = gameEventStateBroker;
    // A routine cannot run on a switched-off object; such a zone restores when switched on.
    if (IsActiveAndEnabled())
        StartRoutine(Init());
    else
        _initPending = true;
}

void OpenScript::OnEnable() {
    if (!_initPending) return;
    _initPending = false;
    StartRoutine(Init());
}

Routine OpenScript::Init() {
    co_await WaitSeconds{startDelay};
    if (_rDataOpen->GetOpenDone(saveId)) {
        const int saved = _rDataOpen->GetOpenValue(saveId);
        ShowPrice(saved);
        priceValue = saved;
        _lastFillValue = saved;
        if (saved == 0) {
            OpenObjectList();
            // A zone restored from a save plays no opening: its closing wall goes at once,
            // so the load's one navigation build already has the area open.
            if (IsInvoking("StartDelay")) {
                CancelInvoke("StartDelay");
                StartDelay();
            }
            if (_navMeshBaker) _navMeshBaker->OnBakeNavMesh();
        }
    } else {
        ShowPrice(priceValue);
        _lastFillValue = priceValue;
        _rDataOpen->SetOpenDone(true, saveId);
        _rDataOpen->SetOpenValue(priceValue, saveId);
    }
}

void OpenScript::Update() {
    if (!_player || !_joystickSystem || _joystickSystem->normalizedInput != 0.0f) return;
    // Paid in full and still counting down to the opening: nothing is left to pay.
    if (priceValue <= 0 && IsRunning(_fillAmountCor)) return;
    const int balance = _rDataMoney->GetMoneyValue();
    int charge = priceValue;
    if (balance < priceValue) {
        charge = balance;
        _currentFillValue = priceValue - balance;
    } else {
        _currentFillValue = 0;
    }
    _collectionUpdater->DropMoneyWithAnimation(charge);
    // Saved with the charge, so a walk-off or a killed app never loses what was paid.
    priceValue = _currentFillValue;
    _rDataOpen->SetOpenValue(priceValue, saveId);

    _maxFillValue = _lastFillValue;
    StopRoutine(_fillAmountCor);
    _fillAmountCor = StartRoutine(FillAmountAnimation());
    _player = {};
}

Routine OpenScript::FillAmountAnimation() {
    float elapsed = 0.0f;
    while (elapsed < animationDuration) {
        const float t = std::clamp(elapsed / animationDuration, 0.0f, 1.0f);
        const float value =
            static_cast<float>(_maxFillValue) + static_cast<float>(_currentFillValue - _maxFillValue) * t;
        _lastFillValue = static_cast<int>(std::floor(value));
        ShowPrice(_lastFillValue);
        elapsed += Time().deltaTime;
        co_await NextFrame{};
    }
    // The count ends on the price actually left, also with no duration at all.
    _lastFillValue = _currentFillValue;
    ShowPrice(_currentFillValue);
    if (_currentFillValue == 0) FinishOpening();
}

void OpenScript::FinishOpening() {
    OpenObjectList();
    if (_navMeshBaker) _navMeshBaker->OnBakeNavMesh();
    if (_dropManager && starSpawnPoint)
        _dropManager->SpawnStar(starSpawnPoint->LocalPosition(), collectStartAmount, true);
    _collectionUpdater->CollectStar(collectStartAmount);
    if (const std::optional<GameEventState> event = OpeningEvent(openObjectType); event && _gameEventStateBroker)
        _gameEventStateBroker->SetGameEventState(*event);
    PlayLightImpact(GetWorld());
}

void OpenScript::OpenObjectList() {
    if (auto* controller = GetComponentInParent<OpenScriptController>(true))
        controller->CountOpenScript();
    else
        Debug::LogError("OpenScript '" + Name() + "': no OpenScriptController above it; the opening is not counted");
    for (GameObject* object : openList) {
        if (!object) continue;
        object->SetActive(true);
        if (_rDataOpen)
            for (IOpenedByZone* setup : object->GetComponents<IOpenedByZone>()) setup->OnOpenedByZone(*_rDataOpen);
    }
    CloseObjectList();
}

void OpenScript::CloseObjectList() {
    for (GameObject* object : closeList)
        if (object) object->SetActive(false);
    if (startCloseWall)
        Invoke("StartDelay", CloseWallDelay, [this] { StartDelay(); });
    else
        GetGameObject().SetActive(false);
}

void OpenScript::StartDelay() {
    if (!startCloseWall) return;
    startCloseWall->SetActive(false);
    GetGameObject().SetActive(false);
    // The wall that closed the opened area stood in the mesh built at the opening; without
    // a second build the new area would stay cut off behind where the wall was.
    if (_navMeshBaker) _navMeshBaker->OnBakeNavMesh();
}

void OpenScript::OnTriggerEnter(Collider& other) {
    if (PadActive() && other.GetGameObject().CompareTag(Tags::PLAYER)) _player = &other.GetGameObject();
}

void OpenScript::OnTriggerExit(Collider& other) {
    if (!PadActive() || !other.GetGameObject().CompareTag(Tags::PLAYER)) return;
    _player = {};
    // A partial payment is saved already: cut its count short and show what is left.
    // A count-down to 0 runs on, so a zone paid in full always opens.
    if (IsRunning(_fillAmountCor) && _currentFillValue != 0) {
        StopRoutine(_fillAmountCor);
        _lastFillValue = priceValue;
        ShowPrice(priceValue);
    }
}

bool OpenScript::PadActive() const {
    const Transform& t = GetTransform();
    return t.ChildCount() > 0 && t.GetChild(0)->GetGameObject().ActiveInHierarchy();
}

void OpenScript::ShowPrice(int value) {
    if (priceText) priceText->text = GlobalFunctions::FormatNumberOrMax(value);
}
