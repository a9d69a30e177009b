#pragma once
#include "engine/navigation/NavCrowd.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

// Slots of the build configuration sent to the bridge; web/nav/NavMeshBuild.mjs reads the same (Cfg).
enum NavBridgeConfig {
    kCfgCellSize,
    kCfgCellHeight,
    kCfgSlope,
    kCfgWalkableHeight,
    kCfgWalkableClimb,
    kCfgWalkableRadius,
    kCfgMaxEdgeLength,
    kCfgMaxSimplificationError,
    kCfgMinRegionArea,
    kCfgMergeRegionArea,
    kCfgTileSize,
    kCfgBorderSize,
    kCfgDetailSampleDistance,
    kCfgDetailSampleMaxError,
    kCfgPartition,
    kCfgAgentHeight,
    kCfgAgentRadius,
    kCfgAgentMaxClimb,
    kCfgOriginX,
    kCfgOriginY,
    kCfgOriginZ,
    kCfgTopY,
    kCfgTilesX,
    kCfgTilesY,
    kCfgMaxTiles,
    kCfgMaxPolys,
    kCfgEmpty,
    kCfgFirstTileX,
    kCfgFirstTileY,
    kCfgCount
};

// The prepared input of one mesh build, flattened for the bridge.
struct NavBridgeBuildInput {
    std::vector<float> config;      // kCfgCount values
    std::vector<float> vertices;    // x, y, z per vertex, every chunk after the other
    std::vector<int> triangles;     // three indices per triangle, local to the chunk
    std::vector<int> chunkRanges;   // first vertex, vertex count, first triangle, triangle count
    std::vector<float> chunkBounds; // min xyz, max xyz per chunk
    std::vector<float> obstacles;   // per obstacle: count, hmin, hmax, min x/z, max x/z, outline xyz...
    // Per tile in build order (z, then x): 1 to take it from previousMesh as it was, its input
    // being unchanged; 0 to run Recast for it.
    std::vector<int> keep;
    int previousMesh = 0; // the bridge's id of the mesh this one replaces, 0 for none
};

struct NavBridgeMesh {
    int id = 0; // 0 when the build failed
    int tiles = 0;
    int polygons = 0;
    int islands = 0;
    int maxTiles = 0;
    int rebuiltTiles = 0; // tiles Recast ran for
    std::vector<std::vector<int>> islandByTile; // per tile slot, per polygon
    std::vector<int> tilePolygons;              // per tile in build order (NavBridgeBuildInput::keep's)
    std::string error;
};

// One NavWorld's crowd and query on the page's Recast/Detour (globalThis.clinicNav, installed
// by web/nav/ClinicNav.mjs). Every call is synchronous; the bridge writes agent state into
// _state, one slot's fields after another. Without the bridge it answers as an empty mesh:
// agents are kept where they were put and nothing is walkable. Owned by the NavWorld.
class NavBridge : public INavCrowd {
public:
    NavBridge(int maxAgents, float maxAgentRadius, glm::vec3 searchExtent);
    ~NavBridge();
    NavBridge(const NavBridge&) = delete;
    NavBridge& operator=(const NavBridge&) = delete;

    // True when the page installed a bridge this build can talk to. Says so once in the log when not.
    static bool Available();
    static NavBridgeMesh BuildMesh(const NavBridgeBuildInput& input);
    static void DestroyMesh(int meshId);

    [[nodiscard]] bool IsAvailable() const override { return Available(); }
    bool Attach(const NavMeshData& mesh) override;
    int Place(glm::vec3 position, glm::vec3 velocity, const NavCrowdParams& params) override;
    void Remove(int slot) override;
    void SetParams(int slot, const NavCrowdParams& params) override;
    void RequestTarget(int slot, unsigned int polygonRef, glm::vec3 target) override;
    void RequestVelocity(int slot, glm::vec3 velocity) override;
    void Update(float dt) override;

    [[nodiscard]] NavSlot Slot(int slot) const override;
    [[nodiscard]] unsigned int AgentPolygon(int slot) const override;
    // As summed by the bridge along the crowd's corners, or along the walk planned again when
    // the corners stop short of the end, as of the last step or request.
    [[nodiscard]] float PathLength(int slot) const override;
    unsigned int Nearest(glm::vec3 point, glm::vec3 halfExtents, glm::vec3& nearest) const override;
    bool Raycast(unsigned int startRef, glm::vec3 start, glm::vec3 to, float& t, glm::vec3& normal) const override;
    void FindPath(unsigned int startRef, glm::vec3 start, unsigned int endRef, glm::vec3 end, int maxCorners,
                  std::vector<glm::vec3>& corners) const override;

private:
    int _world = 0; // the bridge's world id; 0 without the bridge
    int _maxAgents = 0;
    std::vector<float> _state;  // position, velocity, states, path length per crowd slot, written by the bridge
    std::vector<bool> _offline; // slots in use when there is no bridge
    mutable std::vector<float> _pathCorners; // scratch of FindPath: x, y, z per corner, as the bridge writes them
};
