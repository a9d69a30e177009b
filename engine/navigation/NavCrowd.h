#pragma once
#include "engine/navigation/NavMeshData.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

struct NavWorldSettings;

// Detour's crowd values (DetourCrowd.h), which both back-ends hand back as they are.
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

// What the crowd knows of one agent, as of the last crowd call that touched it.
struct NavSlot {
    glm::vec3 position{0.0f}; // metres
    glm::vec3 velocity{0.0f}; // metres per second
    int state = kNavStateInvalid;
    int targetState = kNavTargetNone;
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

// One NavWorld's Detour crowd and mesh query, on whichever Recast/Detour the build has: the
// library linked in (NavDetourCrowd.cpp) or the page's (web/NavBridge.cpp). Only the calls
// into Detour live behind it; every rule agents follow is NavWorld.cpp's, so both builds
// walk the same way. Slots are the crowd's; -1 is no slot. Owned by NavWorld.
class INavCrowd {
public:
    virtual ~INavCrowd() = default;

    // False when this build's Recast/Detour is missing (the page failed to load it); the world
    // then keeps an empty mesh and says nothing more, the back-end having said it once.
    [[nodiscard]] virtual bool IsAvailable() const = 0;
    // Points the query and a fresh crowd at the mesh; every agent must be placed again after.
    virtual bool Attach(const NavMeshData& mesh) = 0;
    // Adds an agent at the mesh point nearest position within the world's search extent (one
    // that cannot be snapped stays exactly there). Its slot, or -1 when the crowd is full.
    virtual int Place(glm::vec3 position, glm::vec3 velocity, const NavCrowdParams& params) = 0;
    virtual void Remove(int slot) = 0;
    virtual void SetParams(int slot, const NavCrowdParams& params) = 0;
    virtual void RequestTarget(int slot, unsigned int polygonRef, glm::vec3 target) = 0;
    virtual void RequestVelocity(int slot, glm::vec3 velocity) = 0;
    virtual void Update(float dt) = 0; // seconds; plans, steers, avoids and moves every agent

    [[nodiscard]] virtual NavSlot Slot(int slot) const = 0;
    [[nodiscard]] virtual unsigned int AgentPolygon(int slot) const = 0; // 0 off the mesh
    // Metres along the agent's planned corners from where it stands to the end of its path;
    // meaningful only while its target is valid.
    [[nodiscard]] virtual float PathLength(int slot) const = 0;
    // The polygon nearest point within halfExtents (0 when none); nearest is set only when found.
    virtual unsigned int Nearest(glm::vec3 point, glm::vec3 halfExtents, glm::vec3& nearest) const = 0;
    // t along start -> to where the walk stops (FLT_MAX when it reaches the end), false on failure.
    virtual bool Raycast(unsigned int startRef, glm::vec3 start, glm::vec3 to, float& t, glm::vec3& normal) const = 0;
    // Corners of the shortest walk between two points on the mesh, at most maxCorners, into
    // corners (emptied first, its room kept).
    virtual void FindPath(unsigned int startRef, glm::vec3 start, unsigned int endRef, glm::vec3 end, int maxCorners,
                          std::vector<glm::vec3>& corners) const = 0;
};

// The crowd of this build's back-end, sized by the settings; defined once per back-end.
[[nodiscard]] std::unique_ptr<INavCrowd> MakeNavCrowd(const NavWorldSettings& settings);
