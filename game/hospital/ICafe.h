#pragma once
#include "engine/core/Math.h"
#include "engine/routines/Task.h"

class GameObject;
class Transform;
struct CafeTable;

// What a patient needs of the cafe. The cafe is built on the hospital, so the patient
// finds it by a scene search through this interface; CafeManager implements it.
class ICafe {
public:
    virtual ~ICafe() = default;

    // The cafe is open and some table is free.
    [[nodiscard]] virtual bool HasAvailableAnyTable() const = 0;
    // Reserves and returns the first free table; null, after an error line, when none is free.
    [[nodiscard]] virtual CafeTable* GetAvailableTable() = 0;
    // Completes once the waiter has delivered a cup to this (reserved) table.
    virtual Task<void> OrderCoffee(CafeTable& table) = 0;
    // A pooled cup at a world position.
    virtual GameObject* SpawnCoffee(const Vector3& spawnPosition) = 0;

    // Where a patient sits at the table (world).
    [[nodiscard]] virtual Vector3 CustomerPoint(const CafeTable& table) const = 0;
    // The patient has finished its coffee: the table is free again.
    virtual void FreeTable(CafeTable& table) = 0;
    // The cafe's own place, which a seated patient turns towards.
    [[nodiscard]] virtual Vector3 CafePosition() const = 0;
};
