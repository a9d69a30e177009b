#pragma once
#include "engine/data/FieldReader.h"

// How a patient pays: onto the reception's pile (Spawn) or as notes bursting out of it (Drop).
enum class MoneyAction { Spawn = 0, Drop = 1 };

template <> struct EnumNames<MoneyAction> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Spawn", "Drop"};
};
