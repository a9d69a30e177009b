#pragma once
#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/ISoundEffects.h"

class SoundBoard;
class World;

// The sound effects of a run, summed over its sessions (a casual player's run has several).
struct SoundTally {
    std::array<int, kSoundEffectCount> asked{};           // cue points reached
    std::array<int, kSoundEffectCount> played{};          // past the cool-down, with effects switched on
    std::array<int, kSoundEffectCount> mostInOneSecond{}; // the busiest second of any session

    void Add(const SoundBoard& board);
    // `sounds_played`, `sounds_asked` and `sounds_max_per_second` (objects by effect name, every
    // effect listed) and `sounds_distinct` (effects played at least once).
    void Write(nlohmann::json& summary) const;
};

// What a headless run reports: watched every frame, summed up at the end as the
// JSON line of `clinic sim`. It reads the scene and the save store the way a player
// reads the screen; it never changes game state.
class SimReport {
public:
    void Observe(World& world);
    [[nodiscard]] nlohmann::json Summary(World& world) const;
    // Zones open and zones in the scene: open once the saved remaining price is 0.
    [[nodiscard]] static std::pair<int, int> CountZones(World& world);
    // The revenue tier in force (0..3, from the opening progress); 0 without an economy.
    [[nodiscard]] static int RevenueTier(World& world);

private:
    std::vector<std::string> _scenes; // in the order they were first seen
    std::vector<std::string> _states; // game states in the order they were first seen
};
