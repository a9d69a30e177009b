#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

class World;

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
