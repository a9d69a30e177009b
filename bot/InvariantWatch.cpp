#include "bot/InvariantWatch.h"

#include <algorithm>
#include <map>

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
    if (!scene.FindObjectOfType<RoomManager>(true)) return; // the loading scene has no clinic to watch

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

namespace {
template <class T> std::string CheckPooled(Scene& scene, const PoolManager& pools) {
    for (T* item : scene.ObjectsOfType<T>(true)) {
        const GameObject& object = item->GetGameObject();
        const bool spawned = pools.IsSpawned(object);
        if (spawned != object.ActiveSelf())
            return "'" + object.Name() +
                   (spawned ? "' is handed out but switched off" : "' is back in its pool but still in use");
    }
    return {};
}
} // namespace

std::string InvariantWatch::CheckPools(World& world) {
    auto* pools = world.GetSystem<PoolManager>();
    if (!pools) return {};
    Scene& scene = world.GetScene();
    for (const std::string& problem : {CheckPooled<MoneyDrop>(scene, *pools), CheckPooled<StarDrop>(scene, *pools),
                                       CheckPooled<Stack>(scene, *pools), CheckPooled<CoffeeCup>(scene, *pools)})
        if (!problem.empty()) return problem;
    return {};
}
