#pragma once
#include <cstdint>

#include "engine/data/FieldReader.h"

// Which axes of the joystick take effect.
enum class JoyStickDirection : int32_t { Both = 0, Horizontal = 1, Vertical = 2 };

template <> struct EnumNames<JoyStickDirection> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Both", "Horizontal", "Vertical"};
};
