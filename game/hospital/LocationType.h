#pragma once
#include "engine/data/FieldReader.h"

// Where a patient is heading; picks the routine it runs on arrival.
enum class LocationType { ExaminationRoom = 0, EmergencyRoom = 1, Cafe = 2, Exit = 3 };

template <> struct EnumNames<LocationType> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"ExaminationRoom", "EmergencyRoom", "Cafe", "Exit"};
};
