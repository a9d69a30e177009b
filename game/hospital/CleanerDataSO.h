#pragma once
#include <vector>

#include "engine/data/FieldReader.h"

// The cleaner's walking speed and its cleaning time per level.
class CleanerDataSO : public Record {
public:
    static void Describe(FieldList<CleanerDataSO>& f) {
        f.Field("movementSpeed", &CleanerDataSO::movementSpeed)
            .Field("roomCleanSpeedTimes", &CleanerDataSO::roomCleanSpeedTimes);
    }

    float movementSpeed = 2.25f;            // metres per second, applied every frame
    std::vector<float> roomCleanSpeedTimes; // seconds per part, by cleaner level
};
