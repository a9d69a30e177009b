#include "bot/InvariantWatch.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "bot/MoneyLedger.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/pool/PoolManager.h"
#include "engine/ui/Text.h"
#include "game/cafe/CafeManager.h"
#include "game/cafe/CoffeeCup.h"
#include "game/economy/CollectionUpdater.h"
#include "game/economy/GlobalFunctions.h"
#include "game/economy/MoneyDrop.h"
#include "game/economy/StarDrop.h"
#include "game/hospital/Customer.h"
#include "game/hospital/ReceptionManager.h"
#include "game/hospital/RoomBase.h"
#include "game/hospital/RoomManager.h"
#include "game/hospital/Stack.h"
#include "game/player/NavMeshBaker.h"

namespace {
// The pooled kinds, in the order their problems are told.
int PooledKind(const Component& component) {
    if (dynamic_cast<const MoneyDrop*>(&component)) return 0;
    if (dynamic_cast<const StarDrop*>(&component)) return 1;
    if (dynamic_cast<const Stack*>(&component)) return 2;
    if (dynamic_cast<const CoffeeCup*>(&component)) return 3;
    return -1;
}
using HeardPooled = HeardChangesFor<InvariantWatch>;
} // namespace

void InvariantWatch::Report(const std::string& rule, bool failing, long frame, const std::string& detail) {
    if (!failing) {
        if (!_failing.empty()) _failing.erase(rule);
        return;
    }
    if (!_failing.insert(rule).second) return; // still the same failure as last frame
    ++_violations;
    if (_firstFrames.emplace(rule, frame).second)
        Debug::LogError("invariant '{}' broken at frame {}: {}", rule, frame, detail);
}

void InvariantWatch::Check(World& world, MoneyLedger* ledger, long frame) {
    Scene& scene = world.GetScene();
    if (!scene.FindObjectOfType<RoomManager>(true)) {
        // The loading scene has no clinic to watch; the next look at one records every copy afresh.
        if (auto* heard = world.GetSystem<HeardPooled>()) heard->Clear();
        _poolScene = nullptr;
        return;
    }

    if (ledger) {
        const int saved = ledger->Saved(); // one read of the store serves both rules
        const std::string wallet = CheckWallet(*ledger, saved, _lastCharged, _lastPaid);
        Report(Wallet, !wallet.empty(), frame, wallet);
        std::string shown;
        if (auto* collection = scene.FindObjectOfType<CollectionUpdater>(true); collection && collection->moneyText) {
            const std::string& label = collection->moneyText->text;
            // The label shows plain digits after a coin lands and the short form after a payment;
            // both texts are worked out again only when the label or the balance changed.
            if (label != _labelSeen || saved != _savedSeen) {
                _labelSeen = label;
                _savedSeen = saved;
                _labelFits = label.empty() || label == std::to_string(saved) ||
                             label == GlobalFunctions::FormatNumberOrMax(saved);
            }
            if (!_labelFits) shown = "the wallet shows '" + label + "' but " + std::to_string(saved) + " is saved";
        }
        Report(SavedBalance, !shown.empty(), frame, shown);
    }

    const std::string rooms = CheckRooms(world);
    Report(RoomOccupancy, rooms.rfind("room", 0) == 0, frame, rooms);
    Report(CafeTables, rooms.rfind("table", 0) == 0, frame, rooms);
    std::string queue;
    if (auto* reception = scene.FindObjectOfType<ReceptionManager>(true);
        reception && static_cast<int>(reception->customers.size()) > ReceptionManager::kMaxQueue)
        queue = std::to_string(reception->customers.size()) + " patients queue";
    Report(QueueLength, !queue.empty(), frame, queue);
    const std::string agents = CheckAgents(world);
    Report(OffMesh, !agents.empty(), frame, agents);
    const std::string pools = CheckPools(world);
    Report(Pools, !pools.empty(), frame, pools);
}

std::string InvariantWatch::CheckWallet(const MoneyLedger& ledger, int saved, long long& lastCharged,
                                        long long& lastPaid) {
    const long long charged = ledger.Charged() - lastCharged;
    const long long paid = ledger.PaidIntoZones() + ledger.PaidForUpgrades() - lastPaid;
    lastCharged = ledger.Charged();
    lastPaid = ledger.PaidIntoZones() + ledger.PaidForUpgrades();
    if (charged != paid)
        return "the wallet was charged " + std::to_string(charged) + " but zones and upgrades took " +
               std::to_string(paid);
    if (saved != ledger.Expected())
        return "the wallet holds " + std::to_string(saved) + ", its books say " +
               std::to_string(ledger.Expected());
    return {};
}

std::string InvariantWatch::CheckRooms(World& world) {
    Scene& scene = world.GetScene();
    // The rooms' patient places: a patient's parent counts only when it is one (queued
    // patients all hang below the reception, which holds no one).
    auto* rooms = scene.FindObjectOfType<RoomManager>(true);
    _roomHolders.clear();
    if (rooms)
        for (const RoomBase* room : rooms->rooms)
            if (room && room->customerHolder) _roomHolders.push_back(room->customerHolder);
    std::sort(_roomHolders.begin(), _roomHolders.end());
    // Each patient's room and table, sorted so that two alike sit together.
    _holders.clear();
    for (Customer* customer : scene.ObjectsOfType<Customer>()) {
        if (const Transform* parent = customer->GetTransform().Parent();
            parent && std::binary_search(_roomHolders.begin(), _roomHolders.end(), static_cast<const void*>(parent)))
            _holders.push_back(parent);
        if (customer->TargetLocation() == LocationType::Cafe && customer->TargetCafeTable())
            _holders.push_back(customer->TargetCafeTable());
    }
    std::sort(_holders.begin(), _holders.end());
    // Nothing held twice (nearly every frame): no room or table to name.
    if (std::adjacent_find(_holders.begin(), _holders.end()) == _holders.end()) return {};
    auto count = [this](const void* holder) {
        const auto [from, to] = std::equal_range(_holders.begin(), _holders.end(), holder);
        return static_cast<int>(to - from);
    };
    if (rooms)
        for (const RoomBase* room : rooms->rooms)
            if (room && room->customerHolder && count(room->customerHolder) > 1)
                return "room '" + room->Name() + "' holds " + std::to_string(count(room->customerHolder)) +
                       " patients";
    for (Customer* customer : scene.ObjectsOfType<Customer>()) {
        const CafeTable* table = customer->TargetLocation() == LocationType::Cafe ? customer->TargetCafeTable() : nullptr;
        if (table && count(table) > 1)
            return "table " + table->customerPoint->GetGameObject().Name() + " serves " + std::to_string(count(table));
    }
    return {};
}

std::string InvariantWatch::CheckAgents(World& world) {
    for (NavMeshBaker* baker : world.GetScene().ObjectsOfType<NavMeshBaker>())
        if (baker->BakePending()) return {};
    for (NavMeshAgent* agent : world.GetScene().ObjectsOfType<NavMeshAgent>())
        if (agent->Enabled() && agent->IsActive() && !agent->IsOnNavMesh())
            return "'" + agent->GetGameObject().Name() + "' stands off the navigation mesh";
    return {};
}

void InvariantWatch::RecordPooled(Scene& scene) {
    _pooled.Clear();
    for (MoneyDrop* item : scene.ObjectsOfType<MoneyDrop>(true)) _pooled.Add(0, item->GetGameObject(), *item);
    for (StarDrop* item : scene.ObjectsOfType<StarDrop>(true)) _pooled.Add(1, item->GetGameObject(), *item);
    for (Stack* item : scene.ObjectsOfType<Stack>(true)) _pooled.Add(2, item->GetGameObject(), *item);
    for (CoffeeCup* item : scene.ObjectsOfType<CoffeeCup>(true)) _pooled.Add(3, item->GetGameObject(), *item);
    _pooled.Sort();
}

std::string InvariantWatch::CheckPools(World& world) {
    auto* pools = world.GetSystem<PoolManager>();
    if (!pools) return {};
    Scene& scene = world.GetScene();
    auto* heard = world.GetSystem<HeardPooled>();
    if (!heard) {
        // A new world: nothing kept was heard in it. A move in the tree changes neither
        // answer (out of its pool, switched on), so only switch-offs and the pools are told.
        heard = &world.AddSystem(std::make_unique<HeardPooled>(&PooledKind, HeardChanges::SwitchedOff));
        _poolScene = nullptr;
    }
    heard->ListenTo(*pools);
    auto& entries = _pooled.Entries();
    if (_poolScene != &scene || heard->Lost()) {
        // Another scene, or the first look: every copy is asked.
        RecordPooled(scene);
        _poolScene = &scene;
        _changed.resize(entries.size());
        for (size_t i = 0; i < _changed.size(); ++i) _changed[i] = i;
    } else {
        // A copy breaking the rule is asked every frame, so its mending is seen at once.
        _pooled.Apply(heard->Events(), _failingIds, _changed);
    }
    heard->Clear();
    _failingIds.clear();
    const Roster<PoolSeen>::Entry* told = nullptr; // the first problem: by kind, then by record
    for (const size_t i : _changed) {
        auto& entry = entries[i];
        const bool active = entry.object->ActiveSelf();
        entry.record.spawned = pools->IsSpawned(*entry.object);
        if (entry.record.spawned == active) continue;
        _failingIds.push_back(entry.id);
        if (!told || entry.kind < told->kind) told = &entry;
    }
    if (!told) return {};
    return "'" + told->object->Name() +
           (told->record.spawned ? "' is handed out but switched off" : "' is back in its pool but still in use");
}
