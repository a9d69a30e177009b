#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"
#include "game/core/IGameEventStateBroker.h"
#include "game/progression/OpenObjectType.h"

class JoystickSystem;
class Scene;
class RDataMoney;
class RDataOpen;
class CollectionUpdater;
class NavMeshBaker;
class DropManager;
class Text;

// A purchasable zone: a pad (the first child) with a price label. A player who stops on
// the pad pays what the wallet holds; the label counts down to the remaining price; at
// 0 the zone opens its contents, rebuilds the navigation mesh, awards stars, raises its
// kind's event and hides itself. The charge and the remaining price ("OPEN_" + saveId) are
// saved together, in one transaction, at the moment the wallet is charged, so nothing paid
// is lost when the player walks off or the app is killed mid-count. A payment in full also
// marks the opening as due ("OPEN_PENDING_" + saveId); the opening's stars and event clear
// the mark in their own transaction, and a mark found at start finishes the opening then.
// Injected through an Injector marker; uses the services below.
class OpenScript : public Component {
public:
    static void Describe(FieldList<OpenScript>& f);
    // Refuses a scene in which two zones share a saveId (a scene check of the loader).
    static void CheckSaveIdsUnique(const Scene& scene);
    void Inject(IObjectResolver& resolver) override;
    void Construct(JoystickSystem* joystickSystem, RDataMoney* rDataMoney, CollectionUpdater* collectionUpdater,
                   RDataOpen* rDataOpen, NavMeshBaker* navMeshBaker, DropManager* dropManager,
                   IGameEventStateBroker* gameEventStateBroker);

    // Zones injected while switched off restore themselves when first switched on.
    void OnEnable() override;
    // The payment check: a player standing still on the pad pays once.
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Switches the contents on (with their IOpenedByZone set-up), counts the opening.
    void OpenObjectList();
    // Switches closeList off and hides the zone (after its wall, when it has one).
    void CloseObjectList();
    void StartDelay();

    [[nodiscard]] int LastFillValue() const { return _lastFillValue; }
    // The designer's price, known once the zone has restored itself (0 before).
    [[nodiscard]] int FullPrice() const { return _fullPrice; }
    [[nodiscard]] bool IsCountingDown() const { return IsRunning(_fillAmountCor); }
    // The pad (the first child) is on show: the player can stand on it and pay.
    [[nodiscard]] bool PadActive() const;

    OpenObjectType openObjectType = OpenObjectType::Undefined;
    Text* priceText = nullptr;
    int priceValue = 0;             // designer: the full price; at run time the remaining price
    float animationDuration = 1.0f; // seconds of the label count-down
    std::vector<GameObject*> openList;
    std::vector<GameObject*> closeList;
    Transform* starSpawnPoint = nullptr;  // its local position starts the star burst
    int collectStartAmount = 0;           // stars awarded on opening
    float startDelay = 0.02f;             // seconds before the zone restores itself
    GameObject* startCloseWall = nullptr; // hidden 0.5 s after opening
    int saveId = 0;                       // "OPEN_" + id and "OPEN_DONE_" + id; unique per zone

    static constexpr float CloseWallDelay = 0.5f; // seconds: the wall drops once the contents have appeared

private:
    Routine Init();
    Routine FillAmountAnimation();
    void FinishOpening();
    void ShowPrice(int value);
    // The saved remaining price, kept between 0 and the designer's price (logged when not).
    [[nodiscard]] int RestoredPrice() const;

    JoystickSystem* _joystickSystem = nullptr;
    RDataMoney* _rDataMoney = nullptr;
    CollectionUpdater* _collectionUpdater = nullptr;
    RDataOpen* _rDataOpen = nullptr;
    NavMeshBaker* _navMeshBaker = nullptr;
    DropManager* _dropManager = nullptr;
    IGameEventStateBroker* _gameEventStateBroker = nullptr;
    Ref<GameObject> _player;   // on the pad and not yet served
    int _maxFillValue = 0;     // start value of the running count-down
    int _currentFillValue = 0; // remaining price after the current payment: the count-down's end
    RoutineHandle _fillAmountCor;
    int _lastFillValue = 0;    // the whole number the label shows
    bool _initPending = false; // injected while switched off; restore at the first OnEnable
    int _fullPrice = 0;        // the designer's priceValue, kept when priceValue becomes the remaining price
};
