#pragma once
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshSettings.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

// Internal to the navigation module: the Recast pipeline for one tile. The builder
// prepares the triangles and obstacle footprints once and asks for every tile in turn.
struct NavTriangleChunk {
    std::vector<float> vertices; // x, y, z triples, metres
    std::vector<int> triangles;  // three vertex indices per triangle
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
};

struct NavObstacleFootprint {
    std::vector<float> outline; // x, y, z triples of a convex outline seen from above
    float minY = 0.0f;          // metres, lowest point of the obstacle
    float maxY = 0.0f;          // metres, highest point
    glm::vec2 boundsMin{0.0f};  // x, z
    glm::vec2 boundsMax{0.0f};  // x, z
};

struct NavBuildInput {
    std::vector<NavTriangleChunk> chunks;
    std::vector<NavObstacleFootprint> obstacles;
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
};

struct NavTileResult {
    unsigned char* data = nullptr; // Detour tile data allocated by dtAlloc; null when the tile is empty
    int size = 0;                  // bytes
    std::string error;             // set when a step failed
};

[[nodiscard]] NavBuildInput PrepareNavBuildInput(const NavMeshGeometry& geometry);
[[nodiscard]] NavTileResult BuildNavTile(const NavBuildInput& input, const NavMeshSettings& settings, int tileX,
                                         int tileY);
