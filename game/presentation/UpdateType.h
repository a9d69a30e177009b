#pragma once
#include "engine/data/FieldReader.h"

// The engine phase in which the camera rig takes its follow step.
enum class UpdateType {
    Update = 0,      // every frame
    FixedUpdate = 1, // every physics step
    LateUpdate = 2,  // after all frame updates, routines and tweens
};

template <> struct EnumNames<UpdateType> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Update", "FixedUpdate", "LateUpdate"};
};
