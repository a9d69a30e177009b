#pragma once
#include "engine/navigation/NavWorld.h"

#include <glm/glm.hpp>

// A 20 x 10 m room, floor top at y = 0, split by a wall along x = 0 that leaves a 3 m
// gap at the north end (z from 2 to 5). An island slab lies apart at x = 30; an annex
// east of the room (x from 10 to 16) exists only when asked for.
namespace navfixture {

constexpr float kStep = 1.0f / 60.0f; // seconds, the headless frame
constexpr float kWallX = 0.0f;
constexpr float kGapStartZ = 2.0f; // the wall runs from the south edge up to here

inline NavBox Slab(glm::vec3 topCenter, float halfX, float halfZ) {
    NavBox box;
    box.center = topCenter - glm::vec3{0.0f, 0.1f, 0.0f};
    box.halfExtents = {halfX, 0.1f, halfZ};
    return box;
}

inline NavMeshGeometry Room(bool withAnnex = false, bool withIsland = true) {
    NavMeshGeometry geometry;
    geometry.AddWalkableBox(Slab({0.0f, 0.0f, 0.0f}, 10.0f, 5.0f));
    NavBox wall;
    wall.center = {kWallX, 1.25f, (-5.0f + kGapStartZ) / 2.0f};
    wall.halfExtents = {0.1f, 1.25f, (kGapStartZ + 5.0f) / 2.0f};
    geometry.AddObstacleBox(wall);
    if (withIsland) geometry.AddWalkableBox(Slab({30.0f, 0.0f, 0.0f}, 3.0f, 3.0f));
    if (withAnnex) geometry.AddWalkableBox(Slab({13.0f, 0.0f, 0.0f}, 3.0f, 5.0f));
    return geometry;
}

inline NavAgentParams Walker(float stoppingDistance = 0.2f) {
    NavAgentParams params;
    params.speed = 3.5f;
    params.acceleration = 8.0f;
    params.stoppingDistance = stoppingDistance;
    return params;
}

inline bool Arrived(const NavWorld& world, NavAgentHandle agent) {
    return !world.PathPending(agent) && world.RemainingDistance(agent) <= world.Params(agent).stoppingDistance;
}

// Steps until the agent arrives; the number of steps taken, or -1 after maxSteps.
template <typename OnStep> int WalkUntilArrived(NavWorld& world, NavAgentHandle agent, int maxSteps, OnStep onStep) {
    for (int step = 0; step < maxSteps; ++step) {
        world.Update(kStep);
        onStep();
        if (Arrived(world, agent)) return step + 1;
    }
    return -1;
}

} // namespace navfixture
