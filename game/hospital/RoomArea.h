#pragma once
#include "engine/data/FieldReader.h"

// The hospital area a room belongs to; as a search filter, Shared means any area.
enum class RoomArea { Area1 = 0, Area2 = 1, Area3 = 2, Shared = 3 };

template <> struct EnumNames<RoomArea> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Area1", "Area2", "Area3", "Shared"};
};
