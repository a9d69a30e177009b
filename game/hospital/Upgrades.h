#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"
#include "game/hospital/UpgradeDataSO.h"

class CollectionUpdater;
class ExaminationRoom;
class IGameStateBroker;
class ISaveStore;
class OpenScriptController;

// What the player buys with money beyond the zones.
enum class UpgradeKind : int32_t { WalkingSpeed = 0, Carrying = 1, RoomFee = 2 };

// How a purchase went.
enum class BuyResult { Bought, NotEnoughMoney, MaxLevel, NotYet, NotSaved };

// The upgrades the player buys from the upgrade panel: the nurse's walking speed and
// what she carries from the start; once every zone is open, fee levels for the
// examination rooms, one room at a time, the lowest first, each awarding stars. Each
// purchase (the charge, the new level and the books' "UPGRADE_SPENT") is one save
// transaction, so a kill never keeps a charge without its level or a level unpaid.
// Levels are read at start and applied to the player and the rooms. Injected below an
// Injector marker; uses the wallet (through the CollectionUpdater) and the zones'
// progress; the player's components and the rooms belong to the scene.
class Upgrades : public Component {
public:
    static constexpr std::string_view kSpeedKey = "UPGRADE_SPEED";       // walking speed level
    static constexpr std::string_view kCarryKey = "UPGRADE_CARRY";       // carrying level
    static constexpr std::string_view kRoomFeeKey = "ROOM_FEE_LEVELS";   // one level per examination room, scene order
    static constexpr std::string_view kSpentKey = "UPGRADE_SPENT";       // money ever paid for upgrades, for the books

    std::shared_ptr<UpgradeDataSO> upgradeDataSO;
    GameObject* player = nullptr; // carries the NavMeshMover, the PlayerTakeStack and the note pickup

    static void Describe(FieldList<Upgrades>& f);
    void Inject(IObjectResolver& resolver) override;
    void Construct(CollectionUpdater* collectionUpdater, OpenScriptController* openScriptController,
                   IGameStateBroker* gameStateBroker);

    // Reads the saved levels and applies them.
    void Start() override;

    // Bought levels, 0 for none. For room fees, the lowest level among the rooms.
    [[nodiscard]] int Level(UpgradeKind kind) const;
    [[nodiscard]] int MaxLevel(UpgradeKind kind) const;
    // The next level's price; nullopt at the last level, or for room fees before the last zone.
    [[nodiscard]] std::optional<int> NextPrice(UpgradeKind kind) const;
    // Whether the wallet pays the next level now.
    [[nodiscard]] bool CanBuy(UpgradeKind kind) const;
    // Whether the wallet pays the next level of anything on sale. Asked every frame by the
    // HUD, so it is one wallet read: the cheapest price is kept until a level or the
    // last-zone state changes.
    [[nodiscard]] bool CanBuyAny() const;
    BuyResult Buy(UpgradeKind kind);

    // Every zone is open: the room fee levels are on sale.
    [[nodiscard]] bool AfterLastZone() const;
    // The room the next fee level goes to (the lowest level, first in scene order); null without rooms.
    [[nodiscard]] ExaminationRoom* NextFeeRoom() const;
    [[nodiscard]] int RoomFeeLevel(const ExaminationRoom& room) const;
    // Notes the room's saved fee level adds to each examination fee (read from the save, so
    // it holds before Start has applied the levels: the time away is reckoned at start).
    [[nodiscard]] int FeeNotes(const ExaminationRoom& room) const;
    [[nodiscard]] int Wallet() const;
    // The state broker, for the panel, which sits on a canvas outside the injected tree.
    [[nodiscard]] IGameStateBroker* StateBroker() const { return _gameStateBroker; }
    // What the level gives, for the panel: "5.5 m/s", "4 serums".
    [[nodiscard]] std::string Gives(UpgradeKind kind, int level) const;

private:
    [[nodiscard]] const std::vector<UpgradeLevel>* Levels(UpgradeKind kind) const;
    [[nodiscard]] ISaveStore* Store() const;
    // The examination rooms in scene order and their saved fee levels (one per room, clamped
    // to the table), kept: the HUD and the bot ask for prices every frame.
    [[nodiscard]] const std::vector<ExaminationRoom*>& Rooms() const;
    [[nodiscard]] const std::vector<int>& RoomLevels() const;
    // Works the kept answers out again when the store has changed since (a purchase, an
    // earning, a change from outside) or the scene's rooms are not the kept ones.
    void RefreshKept() const;
    [[nodiscard]] bool RoomsChanged() const;
    void Apply();
    void CheckPricesRise() const;

    CollectionUpdater* _collectionUpdater = nullptr;
    OpenScriptController* _openScriptController = nullptr;
    IGameStateBroker* _gameStateBroker = nullptr;
    float _sceneNoteReach = 0.0f; // metres; the pickup sphere's radius as the scene set it
    int _sceneCarry = 0;          // serums; as the scene set it
    // Answers worked out from the store and the scene, and the store's revision they were
    // read at. The store is the one truth: any change to it drops them.
    mutable bool _keptValid = false;
    mutable std::uint64_t _keptRevision = 0;
    mutable std::vector<ExaminationRoom*> _rooms;
    mutable std::vector<std::int32_t> _savedRoomLevels; // as stored
    mutable std::vector<int> _roomLevels;               // one per room, clamped
    // The cheapest next level on sale (none when all are at the top), and the last-zone
    // state it was found in; cleared with the kept answers and by Start.
    mutable bool _cheapestKnown = false;
    mutable std::optional<int> _cheapest;
    mutable bool _cheapestAfterLastZone = false;
};
