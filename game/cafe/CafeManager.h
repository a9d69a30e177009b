#pragma once
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"
#include "engine/routines/AsyncSemaphore.h"
#include "game/cafe/CafeTable.h"
#include "game/hospital/ICafe.h"

class Barista;
class IPoolFactory;
class Waiter;

// The cafe: its tables, the counter and the order protocol. An order waits for the
// barista (one cup at a time), then for the waiter (one delivery at a time), never
// holding both; each wait admits orders first come, first served. Open while some
// direct child of its object is active. Registered in the composition root as itself;
// patients reach it through ICafe. Owns the two semaphores; cups belong to their pool.
class CafeManager : public Component, public ICafe {
public:
    static void Describe(FieldList<CafeManager>& f);
    void Inject(IObjectResolver& resolver) override;
    void Construct(IPoolFactory* poolFactory) { _poolFactory = poolFactory; }

    void Awake() override;

    [[nodiscard]] bool HasAvailableAnyTable() const override;
    // Null after the game's own error line ("Uygun bir masa bulunamadı!") when every table is
    // reserved (patients ask HasAvailableAnyTable first); ignores HasActive.
    [[nodiscard]] CafeTable* GetAvailableTable() override;
    static constexpr const char* kNoTableMessage = "Uygun bir masa bulunamadı!";
    Task<void> OrderCoffee(CafeTable& table) override;
    GameObject* SpawnCoffee(const Vector3& spawnPosition) override;
    [[nodiscard]] Vector3 CustomerPoint(const CafeTable& table) const override;
    void FreeTable(CafeTable& table) override { table.isEmpty = true; }
    [[nodiscard]] Vector3 CafePosition() const override { return GetTransform().Position(); }

    [[nodiscard]] AsyncSemaphore& WaiterSemaphore() { return *_waiterSemaphore; }
    [[nodiscard]] AsyncSemaphore& BaristaSemaphore() { return *_baristaSemaphore; }

    static constexpr int kPreparationTime = 3000; // milliseconds of real time per cup

    Waiter* waiter = nullptr;
    Barista* barista = nullptr;
    int coffeeCount = 0;                       // cups on the counter; below coffeeStackPoints.size()
    std::vector<CafeTable> cafeTables;         // designer's order; fixed after load (patients hold references)
    std::vector<Transform*> coffeeStackPoints; // counter places, at least one per table
    Transform* standPoint = nullptr;           // where the waiter picks up cups

private:
    [[nodiscard]] bool HasActive() const;
    Task<void> PrepareCoffee();
    // A full counter would put cups where the waiter looks for none; refuse the file instead.
    void CheckCounterPlaces() const;

    IPoolFactory* _poolFactory = nullptr;
    std::unique_ptr<AsyncSemaphore> _waiterSemaphore;  // one slot: the waiter
    std::unique_ptr<AsyncSemaphore> _baristaSemaphore; // one slot: the barista
    bool _tablesRead = false;                          // set while the scene file is read
    bool _placesRead = false;
};
