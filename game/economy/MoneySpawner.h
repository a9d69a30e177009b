#pragma once
#include <deque>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"
#include "game/core/IPoolFactory.h"

// The banknote pile by the reception desk: places paid notes one by one into a grid
// (rows along Z first, then one step along X, a whole layer before the next one up)
// and remembers where it stopped. Placed notes become children of this object, so
// its child count is the number of notes lying on it. Registered in the scene as
// itself; uses the pool factory. Notes belong to their pool.
class MoneySpawner : public Component {
public:
    static void Describe(FieldList<MoneySpawner>& f);
    void Inject(IObjectResolver& resolver) override { resolver.Invoke(this, &MoneySpawner::Construct); }
    void Construct(IPoolFactory* poolFactory) { _poolFactory = poolFactory; }

    // `money` notes onto the pile. A payment that arrives while an earlier one is still
    // being placed waits its turn, so no two notes go into one cell. 0 or less: nothing.
    void SpawnMoney(int money);
    // One note from the spawn point, hopping to land on `position` (world).
    void SpawnSingleMoney(const Vector3& position);
    // The pile takes no more notes; the payment being placed, and any waiting, is cut off.
    void StopTransfer();
    // Back to an empty grid that accepts notes again.
    void ResetMoneyStack();

    [[nodiscard]] int PendingPayments() const { return static_cast<int>(_pendingPayments.size()); }

    int formatSizeX = 4;          // rows per layer, along X (index j)
    int formatSizeY = 4;          // layers, along Y (index i)
    int formatSizeZ = 4;          // cells per row, along Z (index k)
    Vector3 spawnPosition{0.0f};  // world; where each note appears before it hops
    Vector3 targetPosition{0.0f}; // world; cell (0, 0, 0)
    float spacingX = 1.5f;        // metres between neighbouring cells
    float spacingY = 1.5f;
    float spacingZ = 1.5f;
    float delayBetweenSpawns = 0.1f; // seconds after each placed note
    float animationTime = 0.5f;      // seconds of a note's hop
    int iOld = 0;                    // continuation point: the cell the next note goes to
    int jOld = 0;
    int kOld = 0;
    bool isDone = false; // full, or being collected: payments place nothing
    RoutineHandle spawnRoutine;

private:
    // Places the payments in arrival order, starting with `money` notes.
    Routine PlacePayments(int money);
    Routine PlaceNotes(int money);

    IPoolFactory* _poolFactory = nullptr;
    std::deque<int> _pendingPayments; // note counts waiting for the running placement
};
