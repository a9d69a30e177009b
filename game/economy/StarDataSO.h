#pragma once
#include <algorithm>
#include <limits>
#include <vector>

#include "engine/data/FieldReader.h"
#include "engine/data/Record.h"

// One star level: the cumulative star total at which it is completed.
struct StarInformation {
    int starAmount = 30; // stars ever collected, not stars within this level

    static void Describe(FieldList<StarInformation>& f) { f.Field("starAmount", &StarInformation::starAmount); }
};

// The star-level table, indexed by the saved star level (0-based), and the levels past
// it: the first asks `starsPastTable` more than the table's last goal, each further one
// `growthPastTable` more than the one before, so goals keep growing for a player who
// outgrows the table. Designer data, shared read-only by every scene that names the file.
class StarDataSO : public Record {
public:
    static void Describe(FieldList<StarDataSO>& f) {
        f.Field("starList", &StarDataSO::starList)
            .Field("starsPastTable", &StarDataSO::starsPastTable, FieldRange::Between(0, 1000000))
            .Field("growthPastTable", &StarDataSO::growthPastTable, FieldRange::Between(0, 1000000));
    }

    // The total that completes `level`. With nothing set past the table, the last
    // entry's total stays the goal (a finite bar); 0 for an empty table (the caller
    // reports it). Saturates at the int32 end.
    [[nodiscard]] int GoalForLevel(int level) const {
        if (starList.empty()) return 0;
        if (level < 0) level = 0;
        const int last = static_cast<int>(starList.size()) - 1;
        if (level <= last) return starList[static_cast<size_t>(level)].starAmount;
        const long long past = level - last; // levels beyond the table, 1 for the first
        // starsPastTable x past + growthPastTable x (0 + 1 + ... + past-1)
        const long long goal = static_cast<long long>(starList.back().starAmount) + starsPastTable * past +
                               static_cast<long long>(growthPastTable) * past * (past - 1) / 2;
        return static_cast<int>(std::min<long long>(goal, std::numeric_limits<int>::max()));
    }

    std::vector<StarInformation> starList;
    int starsPastTable = 0;  // stars the first level past the table asks beyond its last goal
    int growthPastTable = 0; // how many more each further level asks than the one before
};
