#pragma once
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshSettings.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

// Internal to the navigation module: what a mesh build rasterises, worked out from the
// geometry once and the same in every build, so both back-ends' Recast see the same input.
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

// Detour packs tile and polygon indices into 22 bits of a polygon reference.
constexpr int kNavTileAndPolyBits = 22;

// How the walkable area is cut into tiles, and how a polygon reference splits its bits.
// Tiles sit on a grid fixed to the world's origin (tile (x, y) covers x..x+1 tile widths
// from 0 along x and z), so a tile covers the same ground in every build whatever else
// the floor plan holds, and a tile whose input did not change can be kept as it was.
struct NavTileGrid {
    int firstTileX = 0; // world tile index of the first column
    int firstTileY = 0; // along z
    int tilesX = 1;     // at least 1, also for an empty mesh
    int tilesY = 1;     // along z
    int tileBits = 0;  // bits of a reference naming the tile; the rest name its polygon
    std::string error; // set when the area needs more tiles than the settings or the bits allow
};

// The settings in Recast's voxel units, as both back-ends hand them to Recast.
struct NavVoxelConfig {
    int walkableHeight = 0;            // cells of head room, rounded up
    int walkableClimb = 0;             // cells of step, rounded down
    int walkableRadius = 0;            // cells the walls are pushed back by, rounded up
    int maxEdgeLength = 0;             // cells
    int minRegionArea = 0;             // cells
    int mergeRegionArea = 0;           // cells
    int borderSize = 0;                // cells beyond a tile's edge so erosion and regions see the neighbours' walls
    float detailSampleDistance = 0.0f; // metres
    float detailSampleMaxError = 0.0f; // metres
};

[[nodiscard]] NavVoxelConfig VoxelConfigOf(const NavMeshSettings& settings);

// obstacleMargin: metres each obstacle's outline grows (NavMeshSettings::obstacleMargin).
[[nodiscard]] NavBuildInput PrepareNavBuildInput(const NavMeshGeometry& geometry, float obstacleMargin = 0.0f);
[[nodiscard]] NavTileGrid PlanNavTileGrid(const NavBuildInput& input, const NavMeshSettings& settings);

// The box one tile's Recast pass reads: the tile's ground widened by the border cells
// (so erosion sees the neighbours' walls), and the height of the whole build.
struct NavTileBox {
    glm::vec3 min{0.0f}; // metres
    glm::vec3 max{0.0f};
};
[[nodiscard]] NavTileBox NavTileBounds(const NavBuildInput& input, const NavMeshSettings& settings, int tileX,
                                       int tileY);
// Whether a triangle chunk or an obstacle reaches into a tile's box; the tile's build reads
// exactly these, in the input's order.
[[nodiscard]] bool NavReaches(const NavTriangleChunk& chunk, const NavTileBox& box);
[[nodiscard]] bool NavReaches(const NavObstacleFootprint& obstacle, const NavTileBox& box);
// A fingerprint of all that one tile's build reads: the settings, the tile and its box, and
// every chunk and obstacle reaching into it, in order. Equal keys build equal tiles, so a
// rebuild keeps every tile whose key it had before (an opened zone rebuilds only the tiles
// its floor and walls touch).
[[nodiscard]] std::uint64_t NavTileKey(const NavBuildInput& input, const NavMeshSettings& settings, int tileX,
                                       int tileY);

// One tile of a build: where it lies, its NavTileKey, and the previous mesh's tile at the
// same place when that one read the same input (taken as it was instead of built again).
struct NavTilePlan {
    int x = 0, y = 0; // world tile index along x and z
    std::uint64_t key = 0;
    const NavMeshData::BuiltTile* kept = nullptr;
};
// Every tile of the grid in build order (z, then x), none for an empty input; both
// back-ends build or keep tiles from this, so they keep the same ones.
[[nodiscard]] std::vector<NavTilePlan> PlanNavTiles(const NavBuildInput& input, const NavMeshSettings& settings,
                                                    const NavTileGrid& grid, const NavMeshData* previous);
