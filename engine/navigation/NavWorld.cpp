#include "engine/navigation/NavWorld.h"

#include "engine/core/Log.h"
#include "engine/navigation/NavWorldImpl.h"

#include <recastnavigation/DetourCommon.h>

#include <algorithm>
#include <cmath>

namespace {
// Detour's A* node pool for our own queries; enough for a floor of a few thousand polygons.
constexpr int kQueryNodes = 4096;
// Neighbours within this many radii are seen by avoidance (the sample crowd's choice).
constexpr float kCollisionRangeRadii = 12.0f;
// How far ahead, in radii, the path is shortened toward visible corners.
constexpr float kPathOptimizationRadii = 30.0f;
// The crowd needs a positive radius for its neighbour queries.
constexpr float kMinRadius = 0.05f; // metres
// Below this speed the facing is left alone, so a braking walker does not spin.
constexpr float kTurnMinSpeed = 0.1f; // metres per second
constexpr float kSeparationWeight = 2.0f;

// A NaN from a broken scene value would travel through Detour silently; stop it here.
bool Finite(glm::vec3 v, const char* what, std::uint32_t id) {
    if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return true;
    Debug::LogError(std::string("NavWorld: ") + what + " for agent " + std::to_string(id) + " is not a finite vector; ignored");
    return false;
}
// The crowd slows an agent down over the last two radii of its path.
constexpr float kSlowDownRadii = 2.0f;
// The last stretch of a walk, in radii, steered without obstacle avoidance.
constexpr float kFinalApproachRadii = 4.0f;
} // namespace

NavWorld::Impl::Impl(NavWorldSettings s) : settings(s), builder(s.mesh) {
    query.reset(dtAllocNavMeshQuery());
    crowd.reset(dtAllocCrowd());
}

bool NavWorld::Impl::Attach(NavMeshData& newMesh) {
    if (dtStatusFailed(query->init(newMesh.Mesh(), kQueryNodes))) return false;
    if (!crowd->init(settings.maxAgents, settings.maxAgentRadius, newMesh.Mesh())) return false;
    // The crowd's default samples 75 velocities per agent; 45 avoid as well in a hospital's
    // corridors and keep 50 walkers cheap on a phone.
    dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
    avoidance.adaptiveDivs = 7;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(0, &avoidance);
    return true;
}

NavWorld::Impl::Agent* NavWorld::Impl::Find(NavAgentHandle handle, const char* action) {
    const auto it = agents.find(handle.id);
    if (it != agents.end()) return &it->second;
    Debug::LogError(std::string("NavWorld: ") + action + " on agent " + std::to_string(handle.id) +
                    ", which does not exist (removed, or never added)");
    return nullptr;
}

const NavWorld::Impl::Agent* NavWorld::Impl::Find(NavAgentHandle handle) const {
    const auto it = agents.find(handle.id);
    return it == agents.end() ? nullptr : &it->second;
}

const dtCrowdAgent* NavWorld::Impl::CrowdAgent(const Agent& agent) const { return crowd->getAgent(agent.crowdIndex); }

dtCrowdAgentParams NavWorld::Impl::CrowdParams(const Agent& agent) const {
    const NavAgentParams& p = agent.params;
    dtCrowdAgentParams params{};
    params.radius = std::max(p.radius, kMinRadius);
    params.height = std::max(p.height, kMinRadius);
    params.maxAcceleration = std::max(p.acceleration, 0.0f);
    params.maxSpeed = std::max(p.speed, 0.0f);
    params.collisionQueryRange = params.radius * kCollisionRangeRadii;
    params.pathOptimizationRange = params.radius * kPathOptimizationRadii;
    params.separationWeight = kSeparationWeight;
    params.updateFlags = agent.steering;
    return params;
}

void NavWorld::Impl::UpdateSteering(Agent& agent) {
    constexpr unsigned char kPathFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    constexpr unsigned char kAvoid = DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    unsigned char wanted = kPathFlags | kAvoid;
    // Direct control gets the velocity it asks for, held on the mesh; the others avoid it.
    if (agent.mode == Mode::Velocity) wanted = kPathFlags;
    // Avoidance counts the mesh border as an obstacle, so near an end at a wall it slows the
    // agent to a crawl; for the last stretch only separation from other agents is kept.
    if (agent.mode == Mode::Destination && !Pending(agent) &&
        (agent.arrived || Remaining(agent) < kFinalApproachRadii * agent.params.radius))
        wanted = kPathFlags | DT_CROWD_SEPARATION;
    if (wanted == agent.steering) return;
    agent.steering = wanted;
    const dtCrowdAgentParams params = CrowdParams(agent);
    crowd->updateAgentParameters(agent.crowdIndex, &params);
}

bool NavWorld::Impl::Place(Agent& agent, glm::vec3 position, glm::vec3 velocity) {
    glm::vec3 nearest = position;
    Nearest(position, settings.searchExtent, nearest);
    const dtCrowdAgentParams params = CrowdParams(agent);
    agent.crowdIndex = crowd->addAgent(&nearest.x, &params);
    if (agent.crowdIndex < 0) return false;
    dtCrowdAgent* crowdAgent = crowd->getEditableAgent(agent.crowdIndex);
    // The crowd snaps only within its own small box; an agent we could not snap stays put.
    if (crowdAgent->state == DT_CROWDAGENT_STATE_INVALID) dtVcopy(crowdAgent->npos, &position.x);
    dtVcopy(crowdAgent->vel, &velocity.x);
    return true;
}

void NavWorld::Impl::Stop(Agent& agent) {
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    // A zero velocity request keeps the crowd steering the agent to rest and away from others.
    crowd->requestMoveVelocity(agent.crowdIndex, zero);
    UpdateSteering(agent);
}

bool NavWorld::Impl::Plan(std::uint32_t id, Agent& agent) {
    const dtCrowdAgent* crowdAgent = CrowdAgent(agent);
    const auto giveUp = [&](const std::string& why) {
        Debug::LogWarning("NavWorld: agent " + std::to_string(id) + " cannot walk to " + NavFormat(agent.destination) +
                          ": " + why + "; it stays where it is");
        agent.mode = Mode::Idle;
        agent.arrived = false;
        Stop(agent);
        return false;
    };
    if (crowdAgent->state != DT_CROWDAGENT_STATE_WALKING) return giveUp("the agent is off the navigation mesh");
    glm::vec3 target{0.0f};
    const dtPolyRef targetRef = Nearest(agent.destination, settings.searchExtent, target);
    if (targetRef == 0) return giveUp("no walkable point near it");
    if (mesh->IslandOf(targetRef) != mesh->IslandOf(crowdAgent->corridor.getFirstPoly()))
        return giveUp("it is not connected to where the agent stands");
    agent.mode = Mode::Destination;
    agent.target = target;
    agent.arrived = false;
    crowd->requestMoveTarget(agent.crowdIndex, targetRef, &target.x);
    UpdateSteering(agent);
    return true;
}

bool NavWorld::Impl::Pending(const Agent& agent) const {
    if (agent.mode != Mode::Destination || agent.arrived) return false;
    const unsigned char state = CrowdAgent(agent)->targetState;
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

NavWorld::NavWorld(NavWorldSettings settings) : _impl(std::make_unique<Impl>(settings)) {
    _impl->mesh = _impl->builder.Build(NavMeshGeometry{});
    if (!_impl->mesh || !_impl->Attach(*_impl->mesh)) Debug::LogError("NavWorld: could not start an empty navigation mesh");
}

NavWorld::~NavWorld() = default;

bool NavWorld::Rebuild(const NavMeshGeometry& geometry) {
    Impl& impl = *_impl;
    std::unique_ptr<NavMeshData> next = impl.builder.Build(geometry);
    if (!next) {
        Debug::LogError("NavWorld: the navigation mesh was not rebuilt; agents keep the previous one");
        return false;
    }
    struct Snapshot {
        glm::vec3 position, velocity;
    };
    std::map<std::uint32_t, Snapshot> snapshots;
    for (const auto& [id, agent] : impl.agents) {
        const dtCrowdAgent* crowdAgent = impl.CrowdAgent(agent);
        snapshots[id] = {glm::vec3{crowdAgent->npos[0], crowdAgent->npos[1], crowdAgent->npos[2]},
                         glm::vec3{crowdAgent->vel[0], crowdAgent->vel[1], crowdAgent->vel[2]}};
    }
    // The crowd and the query point at the mesh, so they move over before the old one goes.
    const bool attached = impl.Attach(*next);
    if (attached) {
        impl.mesh = std::move(next);
    } else {
        Debug::LogError("NavWorld: the crowd could not start on the new navigation mesh; agents keep the previous one");
        impl.Attach(*impl.mesh);
    }
    for (auto& [id, agent] : impl.agents) {
        impl.Place(agent, snapshots[id].position, snapshots[id].velocity);
        if (agent.mode == Impl::Mode::Destination && !agent.arrived) impl.Plan(id, agent);
        else if (agent.mode == Impl::Mode::Velocity) impl.crowd->requestMoveVelocity(agent.crowdIndex, &agent.velocityRequest.x);
        else impl.Stop(agent);
    }
    return attached;
}

const NavMeshData& NavWorld::Mesh() const { return *_impl->mesh; }

NavAgentHandle NavWorld::AddAgent(glm::vec3 position, const NavAgentParams& params) {
    Impl& impl = *_impl;
    if (!Finite(position, "AddAgent position", impl.nextId)) return {};
    Impl::Agent agent;
    agent.params = params;
    if (!impl.Place(agent, position, glm::vec3{0.0f})) {
        Debug::LogError("NavWorld: no room for another agent (the crowd holds " + std::to_string(impl.settings.maxAgents) +
                        "); raise NavWorldSettings::maxAgents");
        return {};
    }
    const NavAgentHandle handle{impl.nextId++};
    impl.agents.emplace(handle.id, agent);
    return handle;
}

void NavWorld::RemoveAgent(NavAgentHandle handle) {
    if (Impl::Agent* agent = _impl->Find(handle, "RemoveAgent")) {
        _impl->crowd->removeAgent(agent->crowdIndex);
        _impl->agents.erase(handle.id);
    }
}

bool NavWorld::HasAgent(NavAgentHandle handle) const { return _impl->Find(handle) != nullptr; }

bool NavWorld::SetDestination(NavAgentHandle handle, glm::vec3 target) {
    Impl::Agent* agent = _impl->Find(handle, "SetDestination");
    if (!agent || !Finite(target, "SetDestination target", handle.id)) return false;
    agent->destination = target;
    return _impl->Plan(handle.id, *agent);
}

void NavWorld::ResetPath(NavAgentHandle handle) {
    if (Impl::Agent* agent = _impl->Find(handle, "ResetPath")) {
        agent->mode = Impl::Mode::Idle;
        agent->arrived = false;
        _impl->Stop(*agent);
    }
}

void NavWorld::SetVelocity(NavAgentHandle handle, glm::vec3 velocity) {
    Impl::Agent* agent = _impl->Find(handle, "SetVelocity");
    if (agent && Finite(velocity, "SetVelocity velocity", handle.id)) {
        agent->mode = Impl::Mode::Velocity;
        agent->arrived = false;
        agent->velocityRequest = velocity;
        _impl->crowd->requestMoveVelocity(agent->crowdIndex, &velocity.x);
        _impl->UpdateSteering(*agent);
    }
}

void NavWorld::Warp(NavAgentHandle handle, glm::vec3 position) {
    Impl& impl = *_impl;
    Impl::Agent* agent = impl.Find(handle, "Warp");
    if (!agent || !Finite(position, "Warp position", handle.id)) return;
    impl.crowd->removeAgent(agent->crowdIndex);
    // The slot just freed is taken again, so this cannot fail for want of room.
    impl.Place(*agent, position, glm::vec3{0.0f});
    if (agent->mode == Impl::Mode::Destination && !agent->arrived) impl.Plan(handle.id, *agent);
    else if (agent->mode == Impl::Mode::Velocity) impl.crowd->requestMoveVelocity(agent->crowdIndex, &agent->velocityRequest.x);
    else impl.Stop(*agent);
}

void NavWorld::SetParams(NavAgentHandle handle, const NavAgentParams& params) {
    if (Impl::Agent* agent = _impl->Find(handle, "SetParams")) {
        agent->params = params;
        const dtCrowdAgentParams crowdParams = _impl->CrowdParams(*agent);
        _impl->crowd->updateAgentParameters(agent->crowdIndex, &crowdParams);
    }
}

void NavWorld::SetSpeed(NavAgentHandle handle, float speed) {
    if (Impl::Agent* agent = _impl->Find(handle, "SetSpeed")) {
        NavAgentParams params = agent->params;
        params.speed = speed;
        SetParams(handle, params);
    }
}

NavAgentParams NavWorld::Params(NavAgentHandle handle) const {
    const Impl::Agent* agent = _impl->Find(handle);
    return agent ? agent->params : NavAgentParams{};
}

glm::vec3 NavWorld::Position(NavAgentHandle handle) const {
    const Impl::Agent* agent = _impl->Find(handle);
    if (!agent) return glm::vec3{0.0f};
    const float* p = _impl->CrowdAgent(*agent)->npos;
    return {p[0], p[1], p[2]};
}

glm::vec3 NavWorld::Velocity(NavAgentHandle handle) const {
    const Impl::Agent* agent = _impl->Find(handle);
    if (!agent) return glm::vec3{0.0f};
    const float* v = _impl->CrowdAgent(*agent)->vel;
    return {v[0], v[1], v[2]};
}

glm::vec3 NavWorld::Destination(NavAgentHandle handle) const {
    const Impl::Agent* agent = _impl->Find(handle);
    if (!agent) return glm::vec3{0.0f};
    return agent->mode == Impl::Mode::Destination ? agent->target : Position(handle);
}

float NavWorld::Yaw(NavAgentHandle handle) const {
    const Impl::Agent* agent = _impl->Find(handle);
    return agent ? agent->yaw : 0.0f;
}

float NavWorld::RemainingDistance(NavAgentHandle handle) const {
    const Impl::Agent* agent = _impl->Find(handle);
    return agent ? _impl->Remaining(*agent) : 0.0f;
}

bool NavWorld::PathPending(NavAgentHandle handle) const {
    const Impl::Agent* agent = _impl->Find(handle);
    return agent && _impl->Pending(*agent);
}

bool NavWorld::HasPath(NavAgentHandle handle) const {
    const Impl::Agent* agent = _impl->Find(handle);
    return agent && agent->mode == Impl::Mode::Destination;
}

bool NavWorld::IsOnMesh(NavAgentHandle handle) const {
    const Impl::Agent* agent = _impl->Find(handle);
    return agent && _impl->CrowdAgent(*agent)->state == DT_CROWDAGENT_STATE_WALKING;
}

void NavWorld::Update(float dt) {
    Impl& impl = *_impl;
    if (!(dt > 0.0f)) return;
    // Plan, steer, avoid and move every agent one step.
    impl.crowd->update(dt, nullptr);
    for (auto& [id, agent] : impl.agents) {
        const dtCrowdAgent* crowdAgent = impl.CrowdAgent(agent);
        // A destination whose plan broke down after it was accepted: stop rather than wander.
        if (agent.mode == Impl::Mode::Destination && crowdAgent->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            Debug::LogWarning("NavWorld: agent " + std::to_string(id) + " found no path to " + NavFormat(agent.destination) +
                              "; it stays where it is");
            agent.mode = Impl::Mode::Idle;
            impl.Stop(agent);
        }
        // Arrived: keep the destination so the path still reads as reached. An agent that
        // stops short brakes where it is; one meant to reach the point is left to the crowd's
        // own slow-down, which settles on it instead of overshooting by the braking distance.
        if (agent.mode == Impl::Mode::Destination && !agent.arrived && !impl.Pending(agent) &&
            impl.Remaining(agent) <= agent.params.stoppingDistance) {
            agent.arrived = true;
            if (agent.params.stoppingDistance >= kSlowDownRadii * agent.params.radius) impl.Stop(agent);
        }
        impl.UpdateSteering(agent);
        // Turn the facing toward the walk, at most angularSpeed this step.
        const glm::vec2 flat{crowdAgent->vel[0], crowdAgent->vel[2]};
        if (glm::length(flat) > kTurnMinSpeed) {
            const float wanted = glm::degrees(std::atan2(flat.x, flat.y));
            const float delta = std::remainder(wanted - agent.yaw, 360.0f);
            const float step = std::max(agent.params.angularSpeed, 0.0f) * dt;
            agent.yaw = std::remainder(agent.yaw + std::clamp(delta, -step, step), 360.0f);
        }
    }
}
