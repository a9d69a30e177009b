#pragma once
#include <vector>

#include "engine/data/FieldReader.h"
#include "engine/data/Record.h"

// One level of an upgrade the player buys: its price and what it gives. Level 0 is the
// scene's own value and costs nothing; the list holds the levels from 1 up.
struct UpgradeLevel {
    int price = 100;       // money
    float value = 0.0f;    // what the level gives, in the unit its list names
    float noteReach = 0.0f; // carrying only: metres the note pickup reaches; 0 keeps the scene's

    static void Describe(FieldList<UpgradeLevel>& f) {
        f.Field("price", &UpgradeLevel::price, FieldRange::AtLeast(1))
            .Field("value", &UpgradeLevel::value, FieldRange::AtLeast(0))
            .Field("noteReach", &UpgradeLevel::noteReach, FieldRange::Between(0, 10));
    }
};

// What the player can buy with money beyond the zones: the nurse's walking speed and
// how much she carries (serums stacked, and how far her note pickup reaches), both from
// the start; and, once the last zone is open, fee levels for each examination room.
// Designer data, shared read-only; a list whose prices do not rise is reported by the
// component that reads it.
class UpgradeDataSO : public Record {
public:
    std::vector<UpgradeLevel> walkingSpeed; // value: walking speed, metres per second
    std::vector<UpgradeLevel> carrying;     // value: serums carried at once
    std::vector<UpgradeLevel> roomFee;      // value: notes added to the room's examination fee
    int starsPerRoomFeeLevel = 2;           // stars each room fee level awards

    static void Describe(FieldList<UpgradeDataSO>& f) {
        f.Field("walkingSpeed", &UpgradeDataSO::walkingSpeed)
            .Field("carrying", &UpgradeDataSO::carrying)
            .Field("roomFee", &UpgradeDataSO::roomFee)
            .Field("starsPerRoomFeeLevel", &UpgradeDataSO::starsPerRoomFeeLevel, FieldRange::Between(0, 1000));
    }
};
