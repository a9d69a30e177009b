#pragma once

// Animation state names shared by the characters' controllers.
struct Animations {
    static constexpr const char* IDLE = "Idle";
    static constexpr const char* RUN = "Run";
};
