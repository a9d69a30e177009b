#pragma once
#include <string>
#include <string_view>

#include "platform/ISaveStore.h"
#include "platform/SaveTransaction.h"

// Missions completed, which is also the current mission's index, "MISSION_"
// (nothing appended), and the goals done ahead of their mission, "MISSION_AHEAD_" plus
// the event's name: how many times the player already did what a mission further down
// the list asks. One store access per read; uses the store.
class RDataMission {
public:
    struct RData {
        static constexpr std::string_view Mission = "MISSION_";
        static constexpr std::string_view DoneAhead = "MISSION_AHEAD_";
    };
    static constexpr int DefaultMission = 0;
    static constexpr int DefaultDoneAhead = 0;

    explicit RDataMission(ISaveStore& saveStore) : _saveStore(saveStore) {}

    [[nodiscard]] int GetMissionValue() const;
    // Reads the current value through GetMissionValue and writes it plus one.
    void SetMissionValue();
    // event: the game event's name, as the scene files spell it ("BuyRoom").
    [[nodiscard]] int GetDoneAhead(std::string_view event) const;
    void SetDoneAhead(std::string_view event, int count);
    [[nodiscard]] static std::string DoneAheadKey(std::string_view event);
    // Spending a goal done ahead and completing its mission land together: see SaveTransaction.
    [[nodiscard]] SaveTransaction Transaction() const { return SaveTransaction(_saveStore); }

private:
    ISaveStore& _saveStore;
};
