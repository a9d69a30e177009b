/*
 * Carries a coffee order from a reserved table to a finished delivery. HasAvailableAnyTable only
 * asks, GetAvailableTable reserves, and OrderCoffee then passes through the barista slot and the
 * waiter slot in turn. The two workers meet at the counter: PrepareCoffee parents a cup to a
 * counter place and raises coffeeCount, and the waiter takes a cup off and lowers it. Awake must
 * run before the first order, since it creates both semaphores.
 */
#include "game/cafe/CafeManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/cafe/Barista.h"
#include "game/cafe/Waiter.h"
#include "game/core/IPoolFactory.h"

void CafeManager::Describe(FieldList<CafeManager>& f) {
    f.Field("waiter", &CafeManager::waiter)
        .Field("barista", &CafeManager::barista)
        .Field("coffeeCount", &CafeManager::coffeeCount)
        .Custom("cafeTables",
                [](CafeManager& cafe, const nlohmann::json& j, LoadContext& ctx) {
                    FieldReader<std::vector<CafeTable>>::Read(j, ctx, cafe.cafeTables);
                    cafe._tablesRead = true;
                    cafe.CheckCounterPlaces();
                })
        .Custom("coffeeStackPoints",
                [](CafeManager& cafe, const nlohmann::json& j, LoadContext& ctx) {
                    FieldReader<std::vector<Transform*>>::Read(j, ctx, cafe.coffeeStackPoints);
                    cafe._placesRead = true;
                    cafe.CheckCounterPlaces();
                })
        .Field("standPoint", &CafeManager::standPoint);
}

// Called after either list is read, so the fields may come in any order; the comparison waits
// until both are in. Four tables with three places fail, four with four pass.
void CafeManager::CheckCounterPlaces() const {
    if (!_tablesRead || !_placesRead || coffeeStackPoints.size() >= cafeTables.size()) return;
    FieldDetail::Fail("coffeeStackPoints has " + std::to_string(coffeeStackPoints.size()) + " counter places for " +
                      std::to_string(cafeTables.size()) +
                      " cafe tables; give at least one counter place per table, since every reserved table can "
                      "have a cup waiting on the counter");
}

void CafeManager::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &CafeManager::Construct); }

void CafeManager::Awake() {
    _waiterSemaphore = std::make_unique<AsyncSemaphore>(GetWorld(), 1, 1);
    _baristaSemaphore = std::make_unique<AsyncSemaphore>(GetWorld(), 1, 1);
    // Also covers a scene that leaves out one of the lists, where the check during reading never
    // gets both flags.
    if (coffeeStackPoints.size() < cafeTables.size())
        Debug::LogError("CafeManager '{}': {} counter places for {} tables; the cafe stays closed until "
                        "coffeeStackPoints has one per table",
                        Name(), coffeeStackPoints.size(), cafeTables.size());
}

bool CafeManager::HasActive() const {
    for (Transform* child : GetTransform().Children())
        if (child->GetGameObject().ActiveInHierarchy()) return true;
    return false;
}

bool CafeManager::HasAvailableAnyTable() const {
    if (coffeeStackPoints.size() < cafeTables.size() || !HasActive()) return false;
    for (const CafeTable& table : cafeTables)
        if (table.isEmpty) return true;
    return false;
}

// The table is marked as taken before it is returned, so the next caller gets a different one. The
// pointer refers into cafeTables and would dangle if that vector were resized.
CafeTable* CafeManager::GetAvailableTable() {
    for (CafeTable& table : cafeTables)
        if (table.isEmpty) {
            table.isEmpty = false;
            return &table;
        }
    Debug::LogError(kNoTableMessage);
    return nullptr;
}

Vector3 CafeManager::CustomerPoint(const CafeTable& table) const {
    return table.customerPoint ? table.customerPoint->Position() : GetTransform().Position();
}

Task<void> CafeManager::OrderCoffee(CafeTable& table) {
    // Holds an exception until the slot has been released; letting it escape at once would keep
    // the single slot taken and block every later order.
    std::exception_ptr failure;
    // Waits outside the try block, so a wait that throws does not release a slot it never took.
    co_await _baristaSemaphore->WaitAsync();
    try {
        co_await PrepareCoffee();
    } catch (...) {
        failure = std::current_exception();
    }
    _baristaSemaphore->Release();
    // A failed preparation ends the order here, before it queues for the waiter.
    if (failure) std::rethrow_exception(failure);

    // The barista slot is already given back: no order holds one slot while it waits for the other.
    co_await _waiterSemaphore->WaitAsync();
    try {
        if (!waiter) throw std::logic_error("CafeManager '" + Name() + "' has no waiter to serve the order");
        co_await waiter->ServeCoffee(table);
    } catch (...) {
        failure = std::current_exception();
    }
    _waiterSemaphore->Release();
    // A release handed straight to a queued order leaves the count at 0: that order sends
    // the waiter on from the table, so it does not head back.
    if (waiter && _waiterSemaphore->CurrentCount() >= 1) waiter->GoStartPosition();
    // The walk back is not awaited, so the order completes on delivery, even if the waiter is
    // still on the way.
    if (failure) std::rethrow_exception(failure);
}

Task<void> CafeManager::PrepareCoffee() {
    if (!barista) throw std::logic_error("CafeManager '" + Name() + "' has no barista to prepare the order");
    co_await barista->PrepareCoffee(kPreparationTime);
    // Checked after the wait because the waiter may have lowered the count meanwhile. With 3
    // places, counts 0 to 2 are accepted and 3 throws; the negative test comes first because the
    // cast would turn -1 into a huge index.
    if (coffeeCount < 0 || static_cast<size_t>(coffeeCount) >= coffeeStackPoints.size())
        throw std::logic_error("CafeManager '" + Name() + "': no counter place " + std::to_string(coffeeCount) +
                               " for the finished cup");
    Transform* place = coffeeStackPoints[static_cast<size_t>(coffeeCount)];
    // The waiter finds cups by looking for children of the counter places, so a cup without this
    // parent would go unnoticed.
    if (GameObject* cup = SpawnCoffee(place->Position())) cup->GetTransform().SetParent(place, true);
    ++coffeeCount;
}

GameObject* CafeManager::SpawnCoffee(const Vector3& spawnPosition) {
    if (!_poolFactory) {
        Debug::LogError("CafeManager '{}': not injected, no pool factory to take a cup from", Name());
        return nullptr;
    }
    return _poolFactory->SpawnObject(PoolsEnum::Coffee, spawnPosition, Math::Identity(), 0.0f);
}
