/*
 * Sells upgrade levels at the prices in upgradeDataSO and puts the bought ones into effect. Levels
 * live in the save store: Level reads them from there, and the room levels are kept in memory only
 * as long as the store's revision and the scene's rooms stay the same. Start first records the
 * scene's own carry limit and note reach, then Apply writes the bought values over them, so that
 * order matters. Buy writes charge and level in one transaction, then reads the level back to
 * learn whether it was kept, and applies again.
 */
#include "game/hospital/Upgrades.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/IGameStateBroker.h"
#include "game/economy/CollectionUpdater.h"
#include "game/hospital/ExaminationRoom.h"
#include "game/hospital/PlayerTakeStack.h"
#include "game/player/NavMeshMover.h"
#include "game/progression/OpenScriptController.h"
#include "game/save/RDataMoney.h"
#include "platform/ISaveStore.h"
#include "platform/SaveTransaction.h"

namespace {

std::string OneDecimal(float value) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << value;
    return text.str();
}

// Any kind but walking speed gets the carrying key, so callers must branch off RoomFee first, as
// Level and Buy do.
std::string_view KeyOf(UpgradeKind kind) {
    return kind == UpgradeKind::WalkingSpeed ? Upgrades::kSpeedKey : Upgrades::kCarryKey;
}

} // namespace

void Upgrades::Describe(FieldList<Upgrades>& f) {
    f.Field("upgradeDataSO", &Upgrades::upgradeDataSO).Field("player", &Upgrades::player);
}

void Upgrades::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &Upgrades::Construct); }

void Upgrades::Construct(CollectionUpdater* collectionUpdater, OpenScriptController* openScriptController,
                         IGameStateBroker* gameStateBroker) {
    _collectionUpdater = collectionUpdater;
    _gameStateBroker = gameStateBroker;
    _openScriptController = openScriptController;
}

void Upgrades::Start() {
    if (!upgradeDataSO) Debug::LogError("Upgrades '{}': upgradeDataSO is not set; nothing is on sale", Name());
    if (player) {
        // The scene's values are read before Apply overwrites these same fields; read afterwards,
        // a bought level would pass for the scene's own and become the fallback.
        if (auto* stack = player->GetComponent<PlayerTakeStack>()) _sceneCarry = stack->maxSerumCount;
        if (auto* mover = player->GetComponent<NavMeshMover>(); mover && mover->moneyTrigger)
            if (auto* sphere = mover->moneyTrigger->GetComponent<SphereCollider>()) _sceneNoteReach = sphere->radius;
    } else {
        Debug::LogError("Upgrades '{}': no player set; bought levels cannot reach the nurse", Name());
    }
    CheckPricesRise();
    _cheapestKnown = false;
    Apply();
}

// Only logs; the levels stay on sale. Equal prices are reported too: with 100, 100 the entry at
// index 1 is named as level 2, not more than level 1.
void Upgrades::CheckPricesRise() const {
    if (!upgradeDataSO) return;
    const char* names[] = {"walkingSpeed", "carrying", "roomFee"};
    for (int k = 0; k < 3; ++k) {
        // The cast relies on UpgradeKind running from 0 to 2 in the same order as names.
        const auto& levels = *Levels(static_cast<UpgradeKind>(k));
        for (size_t i = 1; i < levels.size(); ++i)
            if (levels[i].price <= levels[i - 1].price)
                Debug::LogError("UpgradeDataSO.{}: level {} costs {}, not more than level {}; prices should rise",
                                names[k], i + 1, levels[i].price, i);
    }
}

const std::vector<UpgradeLevel>* Upgrades::Levels(UpgradeKind kind) const {
    // A shared empty list stands in for missing data, so callers can dereference the result
    // unchecked and MaxLevel becomes 0.
    static const std::vector<UpgradeLevel> none;
    if (!upgradeDataSO) return &none;
    switch (kind) {
    case UpgradeKind::WalkingSpeed: return &upgradeDataSO->walkingSpeed;
    case UpgradeKind::Carrying: return &upgradeDataSO->carrying;
    case UpgradeKind::RoomFee: return &upgradeDataSO->roomFee;
    }
    return &none;
}

ISaveStore* Upgrades::Store() const { return GetWorld().Service<ISaveStore>(); }

// Compares the scene's rooms with the kept ones pointer by pointer, in order. The count at the end
// catches rooms gone from the tail: kept A, B against a scene with only A stops at 1, not 2.
bool Upgrades::RoomsChanged() const {
    size_t i = 0;
    for (ExaminationRoom* room : GetWorld().GetScene().ObjectsOfType<ExaminationRoom>(true))
        if (i >= _rooms.size() || _rooms[i++] != room) return true;
    return i != _rooms.size();
}

void Upgrades::RefreshKept() const {
    ISaveStore* store = Store();
    // Without a store only the rooms decide. The rooms need their own check because a change in
    // the scene does not show in the store's revision.
    if (_keptValid && (!store || store->Revision() == _keptRevision) && !RoomsChanged()) return;
    _rooms.clear();
    for (ExaminationRoom* room : GetWorld().GetScene().ObjectsOfType<ExaminationRoom>(true)) _rooms.push_back(room);
    if (store)
        store->ReadIntList(kRoomFeeKey, {}, _savedRoomLevels);
    else
        _savedRoomLevels.clear();
    // Rooms past the end of the saved list start at level 0, and saved entries past the last room
    // are ignored. Three rooms, a saved list of 2, 9 and a table of 3 levels give 2, 3, 0.
    _roomLevels.assign(_rooms.size(), 0);
    const int max = MaxLevel(UpgradeKind::RoomFee);
    for (size_t i = 0; i < _roomLevels.size() && i < _savedRoomLevels.size(); ++i)
        _roomLevels[i] = std::clamp(static_cast<int>(_savedRoomLevels[i]), 0, max);
    // Read after the reads: one of them may have found a change from outside.
    _keptRevision = store ? store->Revision() : 0;
    _keptValid = true;
    // The cheapest price was worked out from the levels just replaced.
    _cheapestKnown = false;
}

// The reference is to the kept list itself, which a later refresh rewrites in place; copy it to
// hold on to its contents.
const std::vector<ExaminationRoom*>& Upgrades::Rooms() const {
    RefreshKept();
    return _rooms;
}

const std::vector<int>& Upgrades::RoomLevels() const {
    RefreshKept();
    return _roomLevels;
}

int Upgrades::MaxLevel(UpgradeKind kind) const { return static_cast<int>(Levels(kind)->size()); }

int Upgrades::Level(UpgradeKind kind) const {
    if (kind == UpgradeKind::RoomFee) {
        const std::vector<int>& levels = RoomLevels();
        return levels.empty() ? 0 : *std::min_element(levels.begin(), levels.end());
    }
    ISaveStore* store = Store();
    // A saved level beyond the table (a shorter list in a new version) reads as its last level.
    return store ? std::clamp(store->GetInt(KeyOf(kind), 0), 0, MaxLevel(kind)) : 0;
}

std::optional<int> Upgrades::NextPrice(UpgradeKind kind) const {
    // The price of a room fee level needs both the last zone open and a room still below the top.
    if (kind == UpgradeKind::RoomFee && (!AfterLastZone() || !NextFeeRoom())) return std::nullopt;
    const int level = Level(kind);
    if (level >= MaxLevel(kind)) return std::nullopt;
    // The list starts at level 1, so the bought level is also the index of the next one: with
    // level 2 bought, index 2 holds level 3's price.
    return (*Levels(kind))[static_cast<size_t>(level)].price;
}

int Upgrades::Wallet() const {
    ISaveStore* store = Store();
    return store ? RDataMoney(*store).GetMoneyValue() : 0;
}

bool Upgrades::CanBuy(UpgradeKind kind) const {
    const std::optional<int> price = NextPrice(kind);
    // A wallet holding exactly the price is enough.
    return price && Wallet() >= *price;
}

bool Upgrades::CanBuyAny() const {
    const bool afterLastZone = AfterLastZone();
    // Runs before _cheapestKnown is tested, since it clears that flag when the store or the rooms
    // have changed. The last-zone state comes from the zones' controller and not from the kept
    // answers, so it is compared separately.
    RefreshKept();
    if (!_cheapestKnown || afterLastZone != _cheapestAfterLastZone) {
        _cheapest.reset();
        // Kinds without a next price are skipped. With prices 250, 100 and a locked room fee, 100
        // is kept, and a wallet of 120 answers true.
        for (UpgradeKind kind : {UpgradeKind::WalkingSpeed, UpgradeKind::Carrying, UpgradeKind::RoomFee})
            if (const std::optional<int> price = NextPrice(kind); price && (!_cheapest || *price < *_cheapest))
                _cheapest = price;
        _cheapestKnown = true;
        _cheapestAfterLastZone = afterLastZone;
    }
    return _cheapest && Wallet() >= *_cheapest;
}

bool Upgrades::AfterLastZone() const {
    // A scene without zones never counts as finished, whatever its progress says.
    return _openScriptController && _openScriptController->TotalOpenScripts() > 0 &&
           _openScriptController->openProgress >= 100.0f;
}

// Rooms at the top level are passed over, so the result is null also when all of them are there.
// The strict comparison leaves a tie with the first room: levels 1, 0, 0 pick the second.
ExaminationRoom* Upgrades::NextFeeRoom() const {
    const std::vector<ExaminationRoom*>& rooms = Rooms();
    const std::vector<int>& levels = RoomLevels();
    ExaminationRoom* best = nullptr;
    int bestLevel = std::numeric_limits<int>::max();
    for (size_t i = 0; i < rooms.size(); ++i)
        if (levels[i] < bestLevel && levels[i] < MaxLevel(UpgradeKind::RoomFee)) {
            best = rooms[i];
            bestLevel = levels[i];
        }
    return best;
}

// A room that is not in the scene's list has level 0.
int Upgrades::RoomFeeLevel(const ExaminationRoom& room) const {
    const std::vector<ExaminationRoom*>& rooms = Rooms();
    const std::vector<int>& levels = RoomLevels();
    for (size_t i = 0; i < rooms.size(); ++i)
        if (rooms[i] == &room) return levels[i];
    return 0;
}

int Upgrades::FeeNotes(const ExaminationRoom& room) const {
    const int level = RoomFeeLevel(room);
    if (level <= 0 || !upgradeDataSO) return 0;
    // The index is in range because room levels are clamped to the table's length. Level 2 reads
    // entry 1, and a value of 2.5 rounds to 3 notes.
    return static_cast<int>(std::lround(upgradeDataSO->roomFee[static_cast<size_t>(level - 1)].value));
}

BuyResult Upgrades::Buy(UpgradeKind kind) {
    ISaveStore* store = Store();
    // Answered before the price is asked, since NextPrice is empty here too and would turn NotYet
    // into MaxLevel.
    if (kind == UpgradeKind::RoomFee && !AfterLastZone()) return BuyResult::NotYet;
    const std::optional<int> price = NextPrice(kind);
    if (!price) return BuyResult::MaxLevel;
    // A missing store or CollectionUpdater is answered as NotEnoughMoney too, before anything is
    // charged.
    if (!store || !_collectionUpdater || Wallet() < *price) return BuyResult::NotEnoughMoney;
    // The room is fixed before the write. Asked again afterwards, NextFeeRoom could name another
    // one, and the check at the end would compare two different rooms.
    ExaminationRoom* room = kind == UpgradeKind::RoomFee ? NextFeeRoom() : nullptr;
    const int before = room ? RoomFeeLevel(*room) : Level(kind);
    {
        // The charge, the level and the books land together or not at all.
        SaveTransaction purchase(*store);
        _collectionUpdater->DropMoneyWithAnimation(*price);
        store->SetInt(kSpentKey, store->GetInt(kSpentKey, 0) + *price);
        if (kind == UpgradeKind::RoomFee) {
            const std::vector<ExaminationRoom*>& rooms = Rooms();
            std::vector<int> levels = RoomLevels(); // a copy: the write below drops the kept one
            // The room came from this same list, so its position is also its index in the saved
            // levels.
            const auto at = std::find(rooms.begin(), rooms.end(), room) - rooms.begin();
            levels[static_cast<size_t>(at)] += 1;
            // The whole list is written, one clamped level per room, so a saved list that was too
            // short or too long comes out at the right length.
            store->SetIntList(kRoomFeeKey, levels);
            if (upgradeDataSO->starsPerRoomFeeLevel > 0) _collectionUpdater->CollectStar(upgradeDataSO->starsPerRoomFeeLevel);
        } else {
            store->SetInt(KeyOf(kind), before + 1);
        }
        purchase.Commit();
    }
    // The session goes by what the store holds: a purchase it could not keep did not happen.
    // The write dropped the kept answers already; the cheapest goes with them.
    _cheapestKnown = false;
    _collectionUpdater->Init();
    Apply();
    // Read back through the store: from level 1, a 2 here means Bought, while a 1 means the write
    // was not kept.
    const int after = room ? RoomFeeLevel(*room) : Level(kind);
    const bool kept = after == before + 1;
    return kept ? BuyResult::Bought : BuyResult::NotSaved;
}

std::string Upgrades::Gives(UpgradeKind kind, int level) const {
    const auto& levels = *Levels(kind);
    const bool scene = level <= 0 || levels.empty();
    // Null stands for the scene's own value. A level past the table shows its last entry, so level
    // 5 of 3 reads index 2.
    const UpgradeLevel* at = scene ? nullptr : &levels[static_cast<size_t>(std::min(level, MaxLevel(kind)) - 1)];
    switch (kind) {
    case UpgradeKind::WalkingSpeed: {
        float speed = at ? at->value : 0.0f;
        if (!at && player)
            if (auto* mover = player->GetComponent<NavMeshMover>(); mover && mover->playerDataSO)
                speed = mover->playerDataSO->movementSpeed;
        return OneDecimal(speed) + " m/s";
    }
    case UpgradeKind::Carrying: {
        // Without a bought level this is what Start read from the player's stack, and 0 before
        // that.
        const int serums = at ? static_cast<int>(std::lround(at->value)) : _sceneCarry;
        return std::to_string(serums) + (serums == 1 ? " serum" : " serums");
    }
    case UpgradeKind::RoomFee: {
        const int notes = at ? static_cast<int>(std::lround(at->value)) : 0;
        std::string text = std::to_string(notes);
        text.insert(0, 1, '+'); // appended in place: g++ 12 at -O2 misreads "+" + string as overlapping
        text += notes == 1 ? " note" : " notes";
        return text;
    }
    }
    return {};
}

// Sets each value from the saved level or the recorded scene value, not from what is in force now,
// so running it again after each purchase does not add up.
void Upgrades::Apply() {
    if (!upgradeDataSO) return;
    if (player) {
        const int speedLevel = Level(UpgradeKind::WalkingSpeed);
        if (auto* mover = player->GetComponent<NavMeshMover>()) {
            mover->SetWalkingSpeed(speedLevel > 0 ? upgradeDataSO->walkingSpeed[static_cast<size_t>(speedLevel - 1)].value
                                                  : 0.0f);
            const int carryLevel = Level(UpgradeKind::Carrying);
            const UpgradeLevel* carry =
                carryLevel > 0 ? &upgradeDataSO->carrying[static_cast<size_t>(carryLevel - 1)] : nullptr;
            // A bought level never lowers the limit: if the scene allows 4 serums and the table
            // says 3, it stays 4.
            if (auto* stack = player->GetComponent<PlayerTakeStack>())
                stack->maxSerumCount = carry ? std::max(_sceneCarry, static_cast<int>(std::lround(carry->value))) : _sceneCarry;
            // The reach changes only if the bought carrying level names one above 0; otherwise the
            // scene's radius is put back.
            if (mover->moneyTrigger)
                if (auto* sphere = mover->moneyTrigger->GetComponent<SphereCollider>())
                    sphere->radius = carry && carry->noteReach > 0.0f ? carry->noteReach : _sceneNoteReach;
        }
    }
    // Rooms without a bought level are written too, with 0 notes, so no earlier value lingers.
    const std::vector<ExaminationRoom*>& rooms = Rooms();
    // NOLINTNEXTLINE(modernize-loop-convert): each FeeNotes looks at the kept list again
    for (size_t i = 0; i < rooms.size(); ++i) rooms[i]->feeLevelNotes = FeeNotes(*rooms[i]);
}
