#pragma once
#include <string_view>
#include <vector>

#include "platform/ISaveStore.h"

// A level index and a level list that only the sample SaveExample uses.
// One store access per call; uses the store.
class RDataLevel {
public:
    struct RData {
        static constexpr std::string_view LevelIndex = "LEVEL_INDEX";
        static constexpr std::string_view LevelList = "LEVEL_LIST";
    };
    static constexpr int DefaultLevelIndex = 0;

    explicit RDataLevel(ISaveStore& saveStore) : _saveStore(saveStore) {}

    void SetLevelIndex(int levelIndex);
    [[nodiscard]] int GetLevelIndex() const;
    void SetLevelList(const std::vector<int>& levelList);
    // The stored list, or a new empty list when the key is absent.
    [[nodiscard]] std::vector<int> GetLevelList() const;

private:
    ISaveStore& _saveStore;
};
