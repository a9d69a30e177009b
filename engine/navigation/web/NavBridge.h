#pragma once
#include <glm/glm.hpp>

#include <string>
#include <vector>

// Detour's crowd values (DetourCrowd.h), which the bridge hands back as they are.
enum NavCrowdState { kNavStateInvalid = 0, kNavStateWalking = 1, kNavStateOffMesh = 2 };
enum NavTargetState {
    kNavTargetNone = 0,
    kNavTargetFailed = 1,
    kNavTargetValid = 2,
    kNavTargetRequesting = 3,
    kNavTargetWaitingForQueue = 4,
    kNavTargetWaitingForPath = 5,
    kNavTargetVelocity = 6,
};
enum NavUpdateFlag : unsigned char {
    kNavAnticipateTurns = 1,
    kNavObstacleAvoidance = 2,
    kNavSeparation = 4,
    kNavOptimizeVis = 8,
    kNavOptimizeTopo = 16,
};

// Slots of the build configuration sent to the bridge; web/nav/NavMeshBuild.mjs reads the same (Cfg).
enum NavBridgeConfig {
    kCfgCellSize, kCfgCellHeight, kCfgSlope, kCfgWalkableHeight, kCfgWalkableClimb, kCfgWalkableRadius,
    kCfgMaxEdgeLength, kCfgMaxSimplificationError, kCfgMinRegionArea, kCfgMergeRegionArea, kCfgTileSize,
    kCfgBorderSize, kCfgDetailSampleDistance, kCfgDetailSampleMaxError, kCfgPartition, kCfgAgentHeight,
    kCfgAgentRadius, kCfgAgentMaxClimb, kCfgOriginX, kCfgOriginY, kCfgOriginZ, kCfgTopY, kCfgTilesX,
    kCfgTilesY, kCfgMaxTiles, kCfgMaxPolys, kCfgEmpty, kCfgCount
};

// What the crowd knows of one agent, as of the last bridge call that touched it.
struct NavSlot {
    glm::vec3 position{0.0f}; // metres
    glm::vec3 velocity{0.0f}; // metres per second
    int state = kNavStateInvalid;
    int targetState = kNavTargetNone;
    float remaining = 0.0f; // metres along the path's corners; meaningful while the target is valid
};

// Detour's dtCrowdAgentParams, field for field.
struct NavCrowdParams {
    float radius = 0.0f;
    float height = 0.0f;
    float maxAcceleration = 0.0f;
    float maxSpeed = 0.0f;
    float collisionQueryRange = 0.0f;
    float pathOptimizationRange = 0.0f;
    float separationWeight = 0.0f;
    unsigned char updateFlags = 0;
};

// The prepared input of one mesh build, flattened for the bridge.
struct NavBridgeBuildInput {
    std::vector<float> config;      // kCfgCount values
    std::vector<float> vertices;    // x, y, z per vertex, every chunk after the other
    std::vector<int> triangles;     // three indices per triangle, local to the chunk
    std::vector<int> chunkRanges;   // first vertex, vertex count, first triangle, triangle count
    std::vector<float> chunkBounds; // min xyz, max xyz per chunk
    std::vector<float> obstacles;   // per obstacle: count, hmin, hmax, min x/z, max x/z, outline xyz...
};

struct NavBridgeMesh {
    int id = 0; // 0 when the build failed
    int tiles = 0;
    int polygons = 0;
    int islands = 0;
    int maxTiles = 0;
    std::vector<std::vector<int>> islandByTile; // per tile slot, per polygon
    std::string error;
};

// One NavWorld's crowd and query on the page's Recast/Detour (globalThis.clinicNav, installed
// by web/nav/ClinicNav.mjs). Every call is synchronous; the bridge writes agent state into
// _state, one NavSlot per crowd slot. Without the bridge it answers as an empty mesh: agents
// are kept where they were put and nothing is walkable. Owned by the web NavWorld.
class NavBridge {
public:
    NavBridge(int maxAgents, float maxAgentRadius, glm::vec3 searchExtent);
    ~NavBridge();
    NavBridge(const NavBridge&) = delete;
    NavBridge& operator=(const NavBridge&) = delete;

    // True when the page installed a bridge this build can talk to. Says so once in the log when not.
    static bool Available();
    static NavBridgeMesh BuildMesh(const NavBridgeBuildInput& input);
    static void DestroyMesh(int meshId);

    bool Attach(int meshId);
    int Place(glm::vec3 position, glm::vec3 velocity, const NavCrowdParams& params); // slot, or -1 when full
    void Remove(int slot);
    void SetParams(int slot, const NavCrowdParams& params);
    bool RequestTarget(int slot, unsigned int polygonRef, glm::vec3 target);
    void RequestVelocity(int slot, glm::vec3 velocity);
    void Update(float dt);

    [[nodiscard]] NavSlot Slot(int slot) const;
    [[nodiscard]] unsigned int AgentPolygon(int slot) const; // 0 off the mesh
    // The polygon nearest point within halfExtents (0 when none); nearest is set only when found.
    unsigned int Nearest(glm::vec3 point, glm::vec3 halfExtents, glm::vec3& nearest) const;
    // t along start -> to where the walk stops (FLT_MAX when it reaches the end), false on failure.
    bool Raycast(unsigned int startRef, glm::vec3 start, glm::vec3 to, float& t, glm::vec3& normal) const;
    [[nodiscard]] std::vector<glm::vec3> FindPath(unsigned int startRef, glm::vec3 start, unsigned int endRef,
                                                  glm::vec3 end, int maxCorners) const;

private:
    int _world = 0;             // the bridge's world id; 0 without the bridge
    int _maxAgents = 0;
    std::vector<float> _state;  // NavSlot fields per crowd slot, written by the bridge
    std::vector<bool> _offline; // slots in use when there is no bridge
};
