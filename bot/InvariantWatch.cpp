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

struct InvariantWatch::SwitchedOff : WorldSystem {
    void OnObjectDeactivated(GameObject& object) override { objects.push_back(&object); }
    std::vector<const void*> objects; // since the watch's last look, in the order heard
};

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
        // The loading scene has no clinic to watch; what was switched off meanwhile is no news later.
        if (auto* log = world.GetSystem<SwitchedOff>()) log->objects.clear();
        return;
    }

    if (ledger) {
        const std::string wallet = CheckWallet(world, *ledger, _lastCharged, _lastPaid);
        Report(Wallet, !wallet.empty(), frame, wallet);
        std::string shown;
        if (auto* collection = scene.FindObjectOfType<CollectionUpdater>(true); collection && collection->moneyText) {
            const int saved = ledger->Saved();
            const std::string& label = collection->moneyText->text;
            // The label shows plain digits after a coin lands and the short form after a payment.
            if (!label.empty() && label != std::to_string(saved) && label != GlobalFunctions::FormatNumberOrMax(saved))
                shown = "the wallet shows '" + label + "' but " + std::to_string(saved) + " is saved";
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

std::string InvariantWatch::CheckWallet(World& world, MoneyLedger& ledger, long long& lastCharged,
                                        long long& lastPaid) {
    (void)world;
    const long long charged = ledger.Charged() - lastCharged;
    const long long paid = ledger.PaidIntoZones() + ledger.PaidForUpgrades() - lastPaid;
    lastCharged = ledger.Charged();
    lastPaid = ledger.PaidIntoZones() + ledger.PaidForUpgrades();
    if (charged != paid)
        return "the wallet was charged " + std::to_string(charged) + " but zones and upgrades took " +
               std::to_string(paid);
    if (ledger.Saved() != ledger.Expected())
        return "the wallet holds " + std::to_string(ledger.Saved()) + ", its books say " +
               std::to_string(ledger.Expected());
    return {};
}

std::string InvariantWatch::CheckRooms(World& world) {
    Scene& scene = world.GetScene();
    // Each patient's room (its parent) and table, sorted so that two alike sit together.
    _holders.clear();
    for (Customer* customer : scene.ObjectsOfType<Customer>()) {
        if (const Transform* parent = customer->GetTransform().Parent()) _holders.push_back(parent);
        if (customer->TargetLocation() == LocationType::Cafe && customer->TargetCafeTable())
            _holders.push_back(customer->TargetCafeTable());
    }
    std::sort(_holders.begin(), _holders.end());
    auto count = [this](const void* holder) {
        const auto [from, to] = std::equal_range(_holders.begin(), _holders.end(), holder);
        return static_cast<int>(to - from);
    };
    if (auto* rooms = scene.FindObjectOfType<RoomManager>(true))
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

template <class T>
std::string InvariantWatch::CheckPooled(Scene& scene, const PoolManager& pools,
                                        const std::vector<const void*>& switchedOff,
                                        std::vector<PoolSeen>& seen) const {
    std::string problem;
    size_t slot = 0;
    for (T* item : scene.ObjectsOfType<T>(true)) {
        const GameObject& object = item->GetGameObject();
        const bool active = object.ActiveSelf();
        PoolSeen* kept = slot < seen.size() ? &seen[slot] : nullptr;
        // Known: the same copy, whose last answer matches how it is switched now (so it kept
        // the rule then and has not been switched since), not switched off in the frame,
        // and not its turn to be asked again.
        const bool known = kept && kept->item == item && kept->id == object.GetInstanceID() &&
                           kept->spawned == active && slot % SweepFrames != _sweep % SweepFrames &&
                           (switchedOff.empty() ||
                            !std::binary_search(switchedOff.begin(), switchedOff.end(), static_cast<const void*>(&object),
                                                std::less<>()));
        const PoolSeen now{item, object.GetInstanceID(), known ? active : pools.IsSpawned(object)};
        if (!kept)
            seen.push_back(now);
        else if (!known)
            *kept = now; // a known copy's record stands as it is
        ++slot;
        if (problem.empty() && now.spawned != active)
            problem = "'" + object.Name() +
                      (now.spawned ? "' is handed out but switched off" : "' is back in its pool but still in use");
    }
    seen.resize(slot);
    return problem;
}

std::string InvariantWatch::CheckPools(World& world) {
    auto* pools = world.GetSystem<PoolManager>();
    if (!pools) return {};
    Scene& scene = world.GetScene();
    auto* log = world.GetSystem<SwitchedOff>();
    if (!log) {
        // A new world: nothing kept was heard in it.
        log = &world.AddSystem(std::make_unique<SwitchedOff>());
        _poolScene = nullptr;
    }
    std::vector<const void*>& off = log->objects;
    std::sort(off.begin(), off.end(), std::less<>());
    if (_poolScene != &scene) {
        // Another scene: nothing kept belongs to it.
        _notes.clear();
        _stars.clear();
        _serums.clear();
        _cups.clear();
        _poolScene = &scene;
    }
    ++_sweep;
    // Every kind is brought up to date, and the first problem in this order is the one told.
    std::string notes = CheckPooled<MoneyDrop>(scene, *pools, off, _notes);
    std::string stars = CheckPooled<StarDrop>(scene, *pools, off, _stars);
    std::string serums = CheckPooled<Stack>(scene, *pools, off, _serums);
    std::string cups = CheckPooled<CoffeeCup>(scene, *pools, off, _cups);
    off.clear();
    for (std::string* problem : {&notes, &stars, &serums, &cups})
        if (!problem->empty()) return std::move(*problem);
    return {};
}
