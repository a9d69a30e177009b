#pragma once
#include <string_view>

#include "platform/ISaveStore.h"

// Stars ever collected, "STAR", and the star level counted from 0, "LEVEL".
// One store access per call; uses the store.
class RDataStar {
public:
    struct RData {
        static constexpr std::string_view Star = "STAR";
        static constexpr std::string_view Level = "LEVEL";
    };
    static constexpr int DefaultStar = 0;
    static constexpr int DefaultLevel = 0;

    explicit RDataStar(ISaveStore& saveStore) : _saveStore(saveStore) {}

    void StarIncrease(int star);       // reads "STAR", adds `star`, writes the sum
    void StarLevelIncrease(int level); // reads "LEVEL", adds `level`, writes the sum
    [[nodiscard]] int GetStarValue() const;
    [[nodiscard]] int GetStarLevelValue() const;

private:
    ISaveStore& _saveStore;
};
