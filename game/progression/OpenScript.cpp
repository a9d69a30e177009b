#include "game/progression/OpenScript.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "engine/visual/Camera.h"
#include "game/core/FloatingText.h"
#include "game/core/SoundCue.h"
#include "game/economy/CollectionUpdater.h"
#include "game/economy/DropManager.h"
#include "game/economy/GlobalFunctions.h"
#include "game/economy/HapticPulse.h"
#include "game/player/JoystickSystem.h"
#include "game/player/NavMeshBaker.h"
#include "game/player/Tags.h"
#include "game/progression/IOpenedByZone.h"
#include "game/progression/IZoneOpenedCue.h"
#include "game/progression/OpenScriptController.h"
#include "game/save/RDataMoney.h"
#include "game/save/RDataOpen.h"

void OpenScript::Describe(FieldList<OpenScript>& f) {
    f.Field("openObjectType", &OpenScript::openObjectType)
        .Field("priceText", &OpenScript::priceText)
        .Field("priceValue", &OpenScript::priceValue, FieldRange::AtLeast(0))
        .Field("animationDuration", &OpenScript::animationDuration)
        .Field("openList", &OpenScript::openList)
        .Field("closeList", &OpenScript::closeList)
        .Field("starSpawnPoint", &OpenScript::starSpawnPoint)
        .Field("collectStartAmount", &OpenScript::collectStartAmount, FieldRange::AtLeast(0))
        .Field("startDelay", &OpenScript::startDelay)
        .Field("startCloseWall", &OpenScript::startCloseWall)
        .Field("saveId", &OpenScript::saveId, FieldRange::Between(0, std::numeric_limits<int32_t>::max()));
}

void OpenScript::CheckSaveIdsUnique(const Scene& scene) {
    // Two zones on one save key would open and be paid for together.
    std::map<int, const OpenScript*> byId;
    for (const OpenScript* zone : scene.FindObjectsOfType<OpenScript>(true)) {
        auto [it, added] = byId.emplace(zone->saveId, zone);
        if (!added)
            FieldDetail::Fail("objects '" + it->second->GetGameObject().Name() + "' and '" +
                              zone->GetGameObject().Name() + "', component 'OpenScript', field 'saveId': both use " +
                              std::to_string(zone->saveId));
    }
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

int OpenScript::RestoredPrice() const {
    const int full = std::max(0, _fullPrice);
    // "OPEN_DONE_" without its price: the zone's first start was cut between its two
    // writes (before they were one change), so nothing was ever paid into it.
    if (!_rDataOpen->HasOpenValue(saveId)) return full;
    const int saved = _rDataOpen->GetOpenValue(saveId);
    const int kept = std::clamp(saved, 0, full);
    if (kept != saved)
        Debug::LogWarning("OpenScript '{}': saved \"{}\" = {} is outside 0..{} (the zone's price); using {}", Name(),
                          RDataOpen::Key(RDataOpen::RData::Open, saveId), saved, full, kept);
    return kept;
}

Routine OpenScript::Init() {
    co_await WaitSeconds{startDelay};
    _fullPrice = priceValue;
    // A price on record counts as a zone seen before even when its flag cannot be read:
    // a damaged "OPEN_DONE_" must never sell a bought zone again.
    if (_rDataOpen->GetOpenDone(saveId) || _rDataOpen->HasOpenValue(saveId)) {
        const int saved = RestoredPrice();
        ShowPrice(saved);
        priceValue = saved;
        _lastFillValue = saved;
        if (saved == 0 && _rDataOpen->GetOpenPending(saveId)) {
            // Paid in full last time, but the app ended inside the count-down: the stars,
            // the event and the mission it completes are given now, once.
            FinishOpening();
        } else if (saved == 0) {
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
        // One change, price first: no kill can leave a flag that reads as "open for free".
        SaveTransaction firstStart = _rDataOpen->Transaction();
        _rDataOpen->SetOpenValue(priceValue, saveId);
        _rDataOpen->SetOpenDone(true, saveId);
        firstStart.Commit();
    }
}

void OpenScript::Update() {
    if (!_player || !_joystickSystem || _joystickSystem->normalizedInput != 0.0f) return;
    // Paid in full and still counting down to the opening: nothing is left to pay.
    if (priceValue <= 0 && IsRunning(_fillAmountCor)) return;
    _player = {};
    // The store may hold less than this session thinks (another tab paid into the zone):
    // never pay, or save, more than the price still stored.
    int price = std::max(0, priceValue);
    if (_rDataOpen->HasOpenValue(saveId)) price = std::min(price, RestoredPrice());
    if (price == 0 && priceValue > 0 && !_rDataOpen->GetOpenPending(saveId)) {
        // Bought elsewhere and its stars already given there: open without a second award.
        priceValue = 0;
        _lastFillValue = 0;
        ShowPrice(0);
        OpenObjectList();
        if (_navMeshBaker) _navMeshBaker->OnBakeNavMesh();
        return;
    }
    // A negative balance (a damaged or edited save) pays nothing rather than adding to the price.
    const int charge = std::max(0, std::min(_rDataMoney->GetMoneyValue(), price));
    {
        // The charge, the remaining price and "paid in full" land together or not at all.
        SaveTransaction payment = _rDataOpen->Transaction();
        _collectionUpdater->DropMoneyWithAnimation(charge);
        _rDataOpen->SetOpenValue(price - charge, saveId);
        if (price - charge == 0) _rDataOpen->SetOpenPending(true, saveId);
        payment.Commit();
    }
    // A payment shows what left the wallet over the pad, off to the screen's left of its
    // middle: the tutorial's arrow hovers over the middle of the pad it points at.
    constexpr float kOverPad = 2.3f;     // metres above the pad: over the head of whoever stands on it
    constexpr float kBesideArrow = 1.3f; // metres: half a wide amount's plate and the arrow's half width apart
    Vector3 above = GetTransform().Position() + Vector3(0.0f, kOverPad, 0.0f);
    if (const Camera* camera = Camera::Main(GetScene())) {
        Vector3 screenRight = camera->GetTransform().Right();
        screenRight.y = 0.0f;
        if (glm::length(screenRight) > 1e-3f) above -= glm::normalize(screenRight) * kBesideArrow;
    }
    FloatingText::Show(GetWorld(), above, charge, GetGameObject().GetInstanceID(), true);
    // The session goes by what the store holds: a payment that could not be kept at all
    // (a browser refusing every write) leaves the price as it was.
    priceValue = std::clamp(_rDataOpen->GetOpenValue(saveId), 0, price);
    if (!_rDataOpen->HasOpenValue(saveId)) priceValue = price;
    _currentFillValue = priceValue;

    _maxFillValue = _lastFillValue;
    StopRoutine(_fillAmountCor);
    _fillAmountCor = StartRoutine(FillAmountAnimation());
}

Routine OpenScript::FillAmountAnimation() {
    float elapsed = 0.0f;
    while (elapsed < animationDuration) {
        const float t = std::clamp(elapsed / animationDuration, 0.0f, 1.0f);
        const float value =
            static_cast<float>(_maxFillValue) + static_cast<float>(_currentFillValue - _maxFillValue) * t;
        const int shown = _lastFillValue;
        _lastFillValue = static_cast<int>(std::floor(value));
        ShowPrice(_lastFillValue);
        // A tick whenever the price counts down (the cool-down keeps it to a few a second).
        if (_lastFillValue < shown) PlaySoundCue(GetWorld(), SoundEffect::PaymentTick);
        elapsed += Time().deltaTime;
        co_await NextFrame{};
    }
    // The count ends on the price actually left, also with no duration at all.
    _lastFillValue = _currentFillValue;
    ShowPrice(_currentFillValue);
    if (_currentFillValue == 0) FinishOpening();
}

void OpenScript::FinishOpening() {
    // The stars, what the event's listeners save (the mission it completes) and the end
    // of "paid in full" are one change: a kill finds the opening either done or still due.
    SaveTransaction opening = _rDataOpen->Transaction();
    const bool due = _rDataOpen->GetOpenPending(saveId);
    _rDataOpen->SetOpenPending(false, saveId);
    OpenObjectList();
    if (_navMeshBaker) _navMeshBaker->OnBakeNavMesh();
    // Without its pending mark the opening was finished already (in another tab, say).
    if (due) {
        if (_dropManager && starSpawnPoint)
            _dropManager->SpawnStar(starSpawnPoint->LocalPosition(), collectStartAmount, true);
        _collectionUpdater->CollectStar(collectStartAmount);
        if (const std::optional<GameEventState> event = OpeningEvent(openObjectType); event && _gameEventStateBroker)
            _gameEventStateBroker->SetGameEventState(*event);
        PlayLightImpact(GetWorld());
        if (IZoneOpenedCue* cue = GetScene().FindObjectOfType<IZoneOpenedCue>()) cue->OnZoneOpened(GetTransform().Position());
        PlaySoundCue(GetWorld(), SoundEffect::ZoneOpened);
    }
    opening.Commit();
}

void OpenScript::OpenObjectList() {
    if (auto* controller = GetComponentInParent<OpenScriptController>(true))
        controller->CountOpenScript();
    else
        Debug::LogError("OpenScript '{}': no OpenScriptController above it; the opening is not counted", Name());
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
