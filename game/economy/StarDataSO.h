#pragma once
#include <vector>

#include "engine/data/FieldReader.h"
#include "engine/data/Record.h"

// One star level: the cumulative star total at which it is completed.
struct StarInformation {
    int starAmount = 30; // stars ever collected, not stars within this level

    static void Describe(FieldList<StarInformation>& f) { f.Field("starAmount", &StarInformation::starAmount); }
};

// The star-level table, indexed by the saved star level (0-based). Designer data,
// shared read-only by every scene that names the file.
class StarDataSO : public Record {
public:
    static void Describe(FieldList<StarDataSO>& f) { f.Field("starList", &StarDataSO::starList); }

    // The total that completes `level`. Past the end of the table the last entry's
    // total stays the goal, so a player who outgrows the table keeps a finite bar;
    // 0 for an empty table (the caller reports it).
    [[nodiscard]] int GoalForLevel(int level) const {
        if (starList.empty()) return 0;
        if (level < 0) level = 0;
        if (level >= static_cast<int>(starList.size())) level = static_cast<int>(starList.size()) - 1;
        return starList[static_cast<size_t>(level)].starAmount;
    }

    std::vector<StarInformation> starList;
};
