#pragma once
#include <cstdint>

#include "engine/data/FieldReader.h"

// What a rewarded advertisement is asked for: the special items' pickups and the
// room upgrades' advertised furnishing. Values are written in scene and record files by name.
enum class SpecialItemType : int32_t {
    Bicycle = 0,
    MoneyBox = 1,
    Room = 2,
};

template <> struct EnumNames<SpecialItemType> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Bicycle", "MoneyBox", "Room"};
};
