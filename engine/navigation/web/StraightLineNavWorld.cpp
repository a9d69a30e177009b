/*
 * Implements NavWorld from a copy of the walkable boxes that Rebuild stores. The setters mostly
 * record what an agent wants; Update turns that into movement through Step, which accepts a
 * position only if Snap finds a floor under it. An agent is driven by a velocity, heading for a
 * destination, or idle, and SetDestination and SetVelocity each cancel the other mode. Handles
 * that match no agent are answered with false, zeros or defaults.
 */
#include "engine/navigation/NavWorld.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <map>

#include "engine/core/Log.h"

// The browser build's navigation until the Recast/Detour bridge lands: walkers go in a
// straight line over the walkable floors' top faces and stop at the floor's edge. There
// is no mesh, so paths do not bend round walls and agents do not avoid each other; the
// game still plays, and every query answers from the floors it was last built from.

NavMeshData::NavMeshData() = default;
NavMeshData::~NavMeshData() = default;
void NavMeshData::MeshDeleter::operator()(dtNavMesh*) const {} // never allocated without Detour
// Everything shares island 0, so comparing islands never shows two places as cut off from each
// other.
int NavMeshData::IslandOf(unsigned long long) const { return 0; }

namespace {
constexpr float kArrivedEpsilon = 0.01f; // metres; closer than this a walker is where it wanted to be

// The top of the first walkable box whose footprint holds point, if any.
std::optional<float> FloorHeight(const NavMeshGeometry& floors, glm::vec3 point, float tolerance) {
    // List order decides where footprints overlap: the first match wins, not the highest or the
    // nearest box.
    for (const NavBox& box : floors.walkableBoxes) {
        // Undoing the rotation lets a turned box be tested against its own half extents. A box of
        // 4 by 1 turned 90 degrees about y holds a point 3 along world z, as that becomes 3 along
        // its local x.
        const glm::vec3 local = glm::inverse(box.rotation) * (point - box.center);
        // Tolerance widens each side, so a half extent of 2 with 0.5 accepts up to 2.5. Local y is
        // not tested: a point far above or below the box still counts.
        if (std::abs(local.x) <= box.halfExtents.x + tolerance && std::abs(local.z) <= box.halfExtents.z + tolerance)
            return box.center.y + box.halfExtents.y;
    }
    return std::nullopt;
}
} // namespace

struct NavWorld::Impl {
    struct Agent {
        NavAgentParams params;
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};        // metres per second, as last moved
        glm::vec3 velocityRequest{0.0f}; // direct control, while driven
        std::optional<glm::vec3> destination;
        bool driven = false;
        float yaw = 0.0f; // degrees
    };

    NavWorldSettings settings;
    NavMeshGeometry floors;
    // Stays as constructed; Rebuild does not fill it, and it exists so that Mesh() has something
    // to return.
    NavMeshData mesh;
    std::map<std::uint32_t, Agent> agents; // ordered by id, so every walk over them is repeatable
    // Counts up without reusing ids, so the handle of a removed agent does not reach one added
    // later.
    std::uint32_t nextId = 1;

    // A map keeps its elements in place, so the pointer holds until that agent is removed, even if
    // others are added.
    Agent* Find(NavAgentHandle handle) {
        auto it = agents.find(handle.id);
        return it == agents.end() ? nullptr : &it->second;
    }
    const Agent* Find(NavAgentHandle handle) const {
        auto it = agents.find(handle.id);
        return it == agents.end() ? nullptr : &it->second;
    }
    // Only y changes. A point accepted through extent keeps its own x and z and is not pulled in
    // to the floor's edge.
    [[nodiscard]] std::optional<glm::vec3> Snap(glm::vec3 point, float extent) const {
        std::optional<float> height = FloorHeight(floors, point, extent);
        if (!height) return std::nullopt;
        return glm::vec3(point.x, *height, point.z);
    }
    // Moves the agent by step if it stays on a floor; an edge stops it.
    void Step(Agent& agent, glm::vec3 step, float dt) {
        // With no tolerance the new position has to lie within a footprint. Its height becomes
        // that floor's top at once, so crossing to a higher box lifts the agent in one step.
        std::optional<glm::vec3> next = Snap(agent.position + step, 0.0f);
        // The whole step is dropped, with no sliding along the edge. Destination and drive stay
        // set, so the next Update tries again.
        if (!next) {
            agent.velocity = glm::vec3(0.0f);
            return;
        }
        // Taken from the distance really covered, height change included; a dt of 0 would
        // otherwise divide by zero.
        agent.velocity = dt > 0.0f ? (*next - agent.position) / dt : glm::vec3(0.0f);
        agent.position = *next;
        // Yaw 0 faces +z and 90 faces +x: a step of (1, 0, 0) gives atan2(1, 0), or 90 degrees.
        // Without horizontal movement the last yaw is kept.
        if (glm::length(glm::vec2(step.x, step.z)) > 0.0f) agent.yaw = glm::degrees(std::atan2(step.x, step.z));
    }
};

NavWorld::NavWorld(NavWorldSettings settings) : _impl(std::make_unique<Impl>()) { _impl->settings = settings; }
NavWorld::~NavWorld() = default;

bool NavWorld::Rebuild(const NavMeshGeometry& geometry) {
    // Empty geometry leaves the previous floors in use. Agents are not moved by a rebuild either
    // way.
    if (geometry.IsEmpty()) return false;
    _impl->floors = geometry;
    return true;
}

const NavMeshData& NavWorld::Mesh() const { return _impl->mesh; }

NavAgentHandle NavWorld::AddAgent(glm::vec3 position, const NavAgentParams& params) {
    // Counts the agents present now, so removing one makes room again.
    if (static_cast<int>(_impl->agents.size()) >= _impl->settings.maxAgents) {
        Debug::LogWarning("navigation: no room for another agent (" + std::to_string(_impl->settings.maxAgents) +
                          " walk already); raise NavWorldSettings::maxAgents");
        return {};
    }
    Impl::Agent agent;
    agent.params = params;
    // searchExtent.x serves as the tolerance on both horizontal axes. With no floor in reach the
    // agent is still added, at the position given.
    agent.position = _impl->Snap(position, _impl->settings.searchExtent.x).value_or(position);
    const NavAgentHandle handle{_impl->nextId++};
    _impl->agents.emplace(handle.id, agent);
    return handle;
}

void NavWorld::RemoveAgent(NavAgentHandle agent) { _impl->agents.erase(agent.id); }
bool NavWorld::HasAgent(NavAgentHandle agent) const { return _impl->Find(agent) != nullptr; }

bool NavWorld::SetDestination(NavAgentHandle handle, glm::vec3 target) {
    Impl::Agent* agent = _impl->Find(handle);
    if (!agent) return false;
    std::optional<glm::vec3> onFloor = _impl->Snap(target, _impl->settings.searchExtent.x);
    // Cleared before the floor test, so a failed request also ends direct control and the agent
    // really stops.
    agent->driven = false;
    if (!onFloor) {
        Debug::LogWarning("navigation: nothing walkable near the destination; the agent stops");
        agent->destination.reset();
        return false;
    }
    agent->destination = *onFloor;
    return true;
}

void NavWorld::ResetPath(NavAgentHandle handle) {
    // Leaves driven alone: an agent under SetVelocity keeps moving.
    if (Impl::Agent* agent = _impl->Find(handle)) agent->destination.reset();
}

void NavWorld::SetVelocity(NavAgentHandle handle, glm::vec3 velocity) {
    if (Impl::Agent* agent = _impl->Find(handle)) {
        agent->destination.reset();
        // Lasts until SetDestination clears it; a velocity of zero still counts as driven.
        agent->driven = true;
        agent->velocityRequest = velocity;
    }
}

void NavWorld::Warp(NavAgentHandle handle, glm::vec3 position) {
    // Destination and drive survive, so a walking agent carries on from its new place.
    if (Impl::Agent* agent = _impl->Find(handle)) agent->position = _impl->Snap(position, 0.0f).value_or(position);
}

void NavWorld::SetSpeed(NavAgentHandle handle, float speed) {
    if (Impl::Agent* agent = _impl->Find(handle)) agent->params.speed = speed;
}

void NavWorld::SetParams(NavAgentHandle handle, const NavAgentParams& params) {
    if (Impl::Agent* agent = _impl->Find(handle)) agent->params = params;
}

NavAgentParams NavWorld::Params(NavAgentHandle handle) const {
    const Impl::Agent* agent = _impl->Find(handle);
    return agent ? agent->params : NavAgentParams{};
}

glm::vec3 NavWorld::Position(NavAgentHandle handle) const {
    const Impl::Agent* agent = _impl->Find(handle);
    return agent ? agent->position : glm::vec3(0.0f);
}

glm::vec3 NavWorld::Velocity(NavAgentHandle handle) const {
    const Impl::Agent* agent = _impl->Find(handle);
    return agent ? agent->velocity : glm::vec3(0.0f);
}

glm::vec3 NavWorld::Destination(NavAgentHandle handle) const {
    const Impl::Agent* agent = _impl->Find(handle);
    if (!agent) return glm::vec3(0.0f);
    // An agent without a destination reports its own position.
    return agent->destination.value_or(agent->position);
}

float NavWorld::Yaw(NavAgentHandle handle) const {
    const Impl::Agent* agent = _impl->Find(handle);
    return agent ? agent->yaw : 0.0f;
}

float NavWorld::RemainingDistance(NavAgentHandle handle) const {
    const Impl::Agent* agent = _impl->Find(handle);
    if (!agent || !agent->destination) return 0.0f;
    // Measured straight, height included. After arrival it keeps the leftover distance, since
    // Update does not clear the destination.
    return glm::length(*agent->destination - agent->position);
}

bool NavWorld::PathPending(NavAgentHandle) const { return false; } // a straight line is planned at once

bool NavWorld::HasPath(NavAgentHandle handle) const {
    const Impl::Agent* agent = _impl->Find(handle);
    // Stays true after arrival, until ResetPath, SetVelocity or a failed SetDestination removes
    // the destination.
    return agent && agent->destination.has_value();
}

bool NavWorld::IsOnMesh(NavAgentHandle handle) const {
    const Impl::Agent* agent = _impl->Find(handle);
    return agent && FloorHeight(_impl->floors, agent->position, 0.0f).has_value();
}

void NavWorld::Update(float dt) {
    for (auto& [id, agent] : _impl->agents) {
        if (agent.driven) {
            // params.speed does not limit a driven agent; the requested velocity is used as it is.
            _impl->Step(agent, agent.velocityRequest * dt, dt);
            continue;
        }
        if (!agent.destination) {
            agent.velocity = glm::vec3(0.0f);
            continue;
        }
        const glm::vec3 toGo = *agent.destination - agent.position;
        const float distance = glm::length(toGo);
        // A stoppingDistance of 0 still leaves 0.01 as the limit, which also keeps the division by
        // distance below away from zero.
        if (distance <= std::max(agent.params.stoppingDistance, kArrivedEpsilon)) {
            agent.velocity = glm::vec3(0.0f);
            continue;
        }
        // Capping at distance prevents overshoot: with 0.05 to go, speed 2 and dt 0.1, the stride
        // is 0.05 rather than 0.2.
        const float stride = std::min(distance, agent.params.speed * dt);
        _impl->Step(agent, toGo / distance * stride, dt);
    }
}

std::optional<glm::vec3> NavWorld::SamplePosition(glm::vec3 point, float maxDistance) const {
    // maxDistance widens the footprints sideways only; height difference does not count against
    // it.
    return _impl->Snap(point, maxDistance);
}

bool NavWorld::IsOnMesh(glm::vec3 point, float tolerance) const {
    return FloorHeight(_impl->floors, point, tolerance).has_value();
}

NavRaycastHit NavWorld::Raycast(glm::vec3, glm::vec3 to) const { // no walls to hit without a mesh
    NavRaycastHit hit;
    // The other fields keep their defaults.
    hit.position = to;
    return hit;
}

std::vector<glm::vec3> NavWorld::FindPath(glm::vec3 from, glm::vec3 to) const {
    std::optional<glm::vec3> start = _impl->Snap(from, _impl->settings.searchExtent.x);
    std::optional<glm::vec3> end = _impl->Snap(to, _impl->settings.searchExtent.x);
    // Both ends need a floor within reach, but the ground between them is not checked, so Step may
    // still stop an agent on the way.
    if (!start || !end) return {};
    return {*start, *end};
}
