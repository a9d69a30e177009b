#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

class Visual;
class World;

// Whether a walker's drawn body crosses a wall: the footprint of every standing figure (a
// circle as wide as its drawn body) against the floor outline of every wall on show (a
// Visual marked `cutaway`), sampled every few frames of a run. The navigation keeps agents
// their radius from the walls' obstacles; this checks that what the player sees agrees.
// Reads the scene only.
class WallWatch {
public:
    void Observe(World& world); // after a frame; samples every SampleFrames frames

    // How far `centre`'s circle of `radius` (world metres, on the floor) reaches into the
    // wall's outline; 0 when it stays clear. Only the wall's floor plan counts (x and z).
    [[nodiscard]] static float Overlap(const Vector3& centre, float radius, const Visual& wall);

    [[nodiscard]] int PlayerOverlaps() const { return _playerOverlaps; } // samples with the player in a wall
    [[nodiscard]] int OtherOverlaps() const { return _otherOverlaps; }   // samples with another figure in a wall
    [[nodiscard]] float DeepestOverlap() const { return _deepest; }      // metres, any figure
    [[nodiscard]] const std::string& FirstOverlap() const { return _first; } // who, which wall, when; empty if none

    static constexpr int SampleFrames = 6; // a tenth of a second: a walker covers under a body's width

private:
    long _frames = 0;
    int _playerOverlaps = 0;
    int _otherOverlaps = 0;
    float _deepest = 0.0f;
    std::string _first;
    std::vector<const Visual*> _walls, _figures; // scratch of one sample
};
