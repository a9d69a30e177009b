#pragma once
#include "engine/navigation/NavAgentParams.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshSettings.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <vector>

struct NavWorldSettings {
    NavMeshSettings mesh;
    int maxAgents = 128;         // crowd slots; patients, staff and the player together
    float maxAgentRadius = 1.0f; // metres; sizes the crowd's neighbour grid
    // How far off the mesh a destination or a query point may be and still snap onto it:
    // markers sit on furniture or just inside a wall, but beyond this it is a mistake.
    glm::vec3 searchExtent{2.0f, 2.0f, 2.0f}; // metres, half size of the search box
};

// What a scene object takes from its agent after each crowd step, read in one look-up.
struct NavAgentPose {
    glm::vec3 position{0.0f}; // metres
    glm::vec3 velocity{0.0f}; // metres per second
    float yaw = 0.0f;         // degrees, as Yaw
    float speed = 0.0f;       // metres per second, the speed in force
};

struct NavRaycastHit {
    bool hit = false;         // false when the straight walk reaches the end point
    glm::vec3 position{0.0f}; // where the walk stops (the end point when nothing is hit)
    glm::vec3 normal{0.0f};   // of the mesh border that was hit
    float fraction = 1.0f;    // 0..1 along from -> to
};

// The current navigation mesh and every agent walking on it. Pumped once per frame by
// its owner (the scene's navigation system, the bot, tests) through Update; single
// threaded and deterministic: the same calls give the same positions on every run.
// Owns the mesh, the queries and the crowd; agents are named by handle.
class NavWorld {
public:
    explicit NavWorld(const NavWorldSettings& settings = {});
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    // Builds a new mesh and moves every agent onto it (nearest point) with its destination
    // planned again. On a failed build the previous mesh stays and false is returned.
    bool Rebuild(const NavMeshGeometry& geometry);
    [[nodiscard]] const NavMeshData& Mesh() const;

    // An agent at the nearest mesh point to position (off the mesh it waits for a rebuild
    // that reaches it). Invalid handle, with a log line, when the crowd is full.
    NavAgentHandle AddAgent(glm::vec3 position, const NavAgentParams& params);
    void RemoveAgent(NavAgentHandle agent);
    [[nodiscard]] bool HasAgent(NavAgentHandle agent) const;

    // Walks to the nearest mesh point of target. False, with one log line and the agent
    // stopped, when nothing walkable is near target or it cannot be reached from the agent.
    bool SetDestination(NavAgentHandle agent, glm::vec3 target);
    void ResetPath(NavAgentHandle agent); // stops; the agent brakes at its acceleration
    // Direct control (the player): walk at this velocity, held on the mesh, until told otherwise.
    void SetVelocity(NavAgentHandle agent, glm::vec3 velocity);
    // Moves the agent at once; a destination it was walking to is planned again from there.
    void Warp(NavAgentHandle agent, glm::vec3 position);
    void SetSpeed(NavAgentHandle agent, float speed);
    void SetParams(NavAgentHandle agent, const NavAgentParams& params);

    [[nodiscard]] NavAgentParams Params(NavAgentHandle agent) const;
    [[nodiscard]] glm::vec3 Position(NavAgentHandle agent) const;
    [[nodiscard]] glm::vec3 Velocity(NavAgentHandle agent) const;    // metres per second
    [[nodiscard]] glm::vec3 Destination(NavAgentHandle agent) const; // on the mesh; the position without a path
    [[nodiscard]] float Yaw(NavAgentHandle agent) const;         // degrees about +Y, 0 faces +Z, follows the velocity
    [[nodiscard]] NavAgentPose Pose(NavAgentHandle agent) const; // all zero for an unknown handle
    // Metres along the path's corners to its end; 0 without a path. While the path is
    // still pending it is the straight distance to the destination, never a false 0.
    [[nodiscard]] float RemainingDistance(NavAgentHandle agent) const;
    [[nodiscard]] bool PathPending(NavAgentHandle agent) const; // asked for, not planned yet
    [[nodiscard]] bool HasPath(NavAgentHandle agent) const;     // has a destination, arrived or not
    [[nodiscard]] bool IsOnMesh(NavAgentHandle agent) const;

    // Moves every agent by dt seconds: planning, steering, avoidance of each other, walls.
    void Update(float dt);

    [[nodiscard]] std::optional<glm::vec3> SamplePosition(glm::vec3 point, float maxDistance) const;
    [[nodiscard]] bool IsOnMesh(glm::vec3 point, float tolerance) const;
    // Walks a straight line along the mesh surface from the mesh point nearest from.
    [[nodiscard]] NavRaycastHit Raycast(glm::vec3 from, glm::vec3 to) const;
    // Corners of the shortest walk, from first to last; empty when either end is off the
    // mesh or they are not connected.
    [[nodiscard]] std::vector<glm::vec3> FindPath(glm::vec3 from, glm::vec3 to) const;
    // The same into corners, emptied first; its room is kept, so a caller that plans often and
    // keeps its list allocates nothing once the list has grown to its longest walk.
    void FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
