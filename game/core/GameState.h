#pragma once
#include <cstdint>
#include <iterator>
#include <string>

#include "engine/data/FieldReader.h"

// The mode of the whole game: which camera and canvas show and whether the joystick works.
enum class GameState : int32_t {
    WaitingToStart = 0, // loaded, waiting for the first touch
    Running = 1,
    RightRoom = 2,     // in the right wing; camera rig turned by 45 degrees
    LeftRoom = 3,      // in the left wing; camera rig turned by -45 degrees
    FocusRoom = 4,     // room-upgrade panel open
    FocusTutorial = 5, // camera flies to a tutorial target
    FocusUI = 6,       // special-item panel covers the screen
};

template <> struct EnumNames<GameState> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"WaitingToStart", "Running",       "RightRoom", "LeftRoom",
                                            "FocusRoom",      "FocusTutorial", "FocusUI"};
};

// The state's name as the data files write it; a value outside the list reads as its index.
inline std::string GameStateName(GameState state) {
    const auto index = static_cast<size_t>(state);
    const auto& names = EnumNames<GameState>::names;
    return index < std::size(names) ? names[index] : std::to_string(index);
}
