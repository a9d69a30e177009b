#pragma once

// Physics layers the game's code names; the rest are scene content.
struct Layers {
    static constexpr int GROUND = 8;      // floors that dropped money and stars land on
    static constexpr int WALKERS = 9;     // patients' bodies
    static constexpr int LOOSE_DROPS = 10; // thrown banknotes and stars; walkers pass over them (the scene's rule)
};
