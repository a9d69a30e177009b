#pragma once
#include <cstdint>

#include "engine/data/FieldReader.h"

// The kinds of pooled objects; each has one entry in the pool factory's table.
enum class PoolsEnum : int32_t {
    CoinUI = 0,      // banknote icon flying to the money counter
    Money = 1,       // banknote thrown out with physics
    MoneyStatic = 2, // banknote in a money stack
    Serum = 3,
    Star = 4,   // star thrown out with physics
    StarUI = 5, // star icon flying to the star counter
    Coffee = 6,
};

template <> struct EnumNames<PoolsEnum> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"CoinUI", "Money", "MoneyStatic", "Serum", "Star", "StarUI", "Coffee"};
};
