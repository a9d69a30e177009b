#pragma once
#include <string_view>

#include "platform/ISaveStore.h"

// Missions completed, which is also the current mission's index, "MISSION_"
// (nothing appended). One store access per read; uses the store.
class RDataMission {
public:
    struct RData {
        static constexpr std::string_view Mission = "MISSION_";
    };
    static constexpr int DefaultMission = 0;

    explicit RDataMission(ISaveStore& saveStore) : _saveStore(saveStore) {}

    [[nodiscard]] int GetMissionValue() const;
    // Reads the current value through GetMissionValue and writes it plus one.
    void SetMissionValue();

private:
    ISaveStore& _saveStore;
};
