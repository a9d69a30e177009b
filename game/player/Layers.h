#pragma once

// Physics layers the game's code names; the rest are scene content.
struct Layers {
    static constexpr int GROUND = 8; // floors that dropped money and stars land on
};
