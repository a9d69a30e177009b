#pragma once
#include "engine/data/FieldReader.h"
#include "engine/data/Record.h"

// The player's designer-set speeds, shared by the mover, the bicycle and the stay counter.
// Loaded once per file by the data loader, which owns it; components hold a shared_ptr.
class PlayerDataSO : public Record {
public:
    float roomCleanSpeedTime = 0.0f;    // seconds a room part takes to clean while the player stands on it
    float movementSpeed = 0.0f;         // metres per second, walking
    float withBikeMovementSpeed = 0.0f; // metres per second, riding the bicycle

    static void Describe(FieldList<PlayerDataSO>& f) {
        f.Field("roomCleanSpeedTime", &PlayerDataSO::roomCleanSpeedTime)
            .Field("movementSpeed", &PlayerDataSO::movementSpeed, FieldRange::AtLeast(0))
            .Field("withBikeMovementSpeed", &PlayerDataSO::withBikeMovementSpeed);
    }
};
