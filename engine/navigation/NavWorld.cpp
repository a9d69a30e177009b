#include "engine/navigation/NavWorld.h"

#include "engine/core/Log.h"
#include "engine/navigation/NavWorldImpl.h"

#include <algorithm>
#include <cmath>

// The rules agents follow, the same in every build; only the crowd's own calls differ, behind
// INavCrowd (NavDetourCrowd.cpp on the desktop, web/NavBridge.cpp in the browser).

namespace {
// Neighbours within this many radii are seen by avoidance (the sample crowd's choice).
constexpr float kCollisionRangeRadii = 12.0f;
// An agent that neither avoids nor keeps apart uses its neighbours only to resolve overlaps,
// which need only those within both radii, plus what either may move in a step.
constexpr float kOverlapMargin = 0.5f; // metres: 15 m/s closing at 30 steps a second
// How far ahead, in radii, the path is shortened toward visible corners.
constexpr float kPathOptimizationRadii = 30.0f;
// Seconds ahead a walker looks for anyone it could meet, as the crowd's avoidance does.
constexpr float kMeetHorizon = 2.5f;
// Centres further apart than this many times two walkers' radii together leave room for a
// turn either may make before the next step sees it.
constexpr float kMeetClearance = 2.0f;
// Once it has seen someone in its way, a walker keeps avoiding for this long after, so that
// a sidestep which takes it clear does not switch avoidance off and steer it back at once.
constexpr double kAvoidHold = 0.5; // seconds
// A walker looks for a shortcut along its corridor once in this many crowd steps (15 times a
// second at 60 steps a second).
constexpr std::uint32_t kLookAheadEvery = 4;
// The crowd needs a positive radius for its neighbour queries.
constexpr float kMinRadius = 0.05f; // metres
// Below this speed the facing is left alone, so a braking walker does not spin.
constexpr float kTurnMinSpeed = 0.1f; // metres per second
constexpr float kSeparationWeight = 2.0f;

// The live agent with this id in the id-ordered list, or its end.
template <typename Entries> auto Locate(Entries& agents, std::uint32_t id) {
    const auto it = std::lower_bound(agents.begin(), agents.end(), id,
                                     [](const auto& entry, std::uint32_t wanted) { return entry.id < wanted; });
    return it != agents.end() && it->id == id ? it : agents.end();
}

// A NaN from a broken scene value would travel through Detour silently; stop it here.
bool Finite(glm::vec3 v, const char* what, std::uint32_t id) {
    if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return true;
    Debug::LogError("NavWorld: {} for agent {} is not a finite vector; ignored", what, id);
    return false;
}
// The crowd slows an agent down over the last two radii of its path.
constexpr float kSlowDownRadii = 2.0f;
// The last stretch of a walk, in radii, steered without obstacle avoidance.
constexpr float kFinalApproachRadii = 4.0f;
} // namespace

NavWorld::Impl::Impl(const NavWorldSettings& s) : settings(s), builder(s.mesh), crowd(MakeNavCrowd(s)) {
    // The crowd refuses an agent beyond its slots, so the list never outgrows this room.
    agents.reserve(static_cast<size_t>(std::max(s.maxAgents, 0)));
    placed.reserve(agents.capacity());
}

NavWorld::Impl::Agent* NavWorld::Impl::Find(NavAgentHandle handle, const char* action) {
    const auto it = Locate(agents, handle.id);
    if (it != agents.end()) return &it->agent;
    Debug::LogError("NavWorld: {} on agent {}, which does not exist (removed, or never added)", action, handle.id);
    return nullptr;
}

const NavWorld::Impl::Agent* NavWorld::Impl::Find(NavAgentHandle handle) const {
    const auto it = Locate(agents, handle.id);
    return it == agents.end() ? nullptr : &it->agent;
}

NavCrowdParams NavWorld::Impl::CrowdParams(const Agent& agent) const {
    const NavAgentParams& p = agent.params;
    NavCrowdParams params;
    params.radius = std::max(p.radius, kMinRadius);
    params.height = std::max(p.height, kMinRadius);
    params.maxAcceleration = std::max(p.acceleration, 0.0f);
    params.maxSpeed = std::max(p.speed, 0.0f);
    // The range also sizes the walls the crowd gathers for avoidance, every range/4 metres
    // walked; without avoidance those walls go unread, and a short range keeps them few. The
    // neighbours that can overlap the agent are the same, so it moves the same.
    params.collisionQueryRange = params.radius * kCollisionRangeRadii;
    if ((agent.steering & (kNavObstacleAvoidance | kNavSeparation)) == 0)
        params.collisionQueryRange = params.radius + std::max(settings.maxAgentRadius, params.radius) + kOverlapMargin;
    params.pathOptimizationRange = params.radius * kPathOptimizationRadii;
    params.separationWeight = kSeparationWeight;
    params.updateFlags = agent.steering;
    return params;
}

bool NavWorld::Impl::NobodyInTheWay(const Agent& agent) const {
    const NavSlot self = CrowdAgent(agent);
    const float radius = std::max(agent.params.radius, kMinRadius);
    const float range = radius * kCollisionRangeRadii;
    const float height = std::max(agent.params.height, kMinRadius);
    const glm::vec2 at{self.position.x, self.position.z};
    const glm::vec2 moving{self.velocity.x, self.velocity.z};
    const auto inTheWay = [&](glm::vec3 position, glm::vec3 velocity, float otherRadius, float otherHeight) {
        const glm::vec2 d = glm::vec2{position.x, position.z} - at;
        if (std::fabs(position.y - self.position.y) >= (height + otherHeight) * 0.5f || glm::dot(d, d) > range * range)
            return false;
        // Where the other stands, seen from this agent, at their closest over the horizon.
        const glm::vec2 closing = glm::vec2{velocity.x, velocity.z} - moving;
        const float speed2 = glm::dot(closing, closing);
        const float t = speed2 > 0.0f ? std::clamp(-glm::dot(d, closing) / speed2, 0.0f, kMeetHorizon) : 0.0f;
        const glm::vec2 closest = d + closing * t;
        const float clear = kMeetClearance * (radius + otherRadius);
        return glm::dot(closest, closest) < clear * clear;
    };
    if (placedFresh) {
        for (const Placed& other : placed)
            if (other.crowdIndex != agent.crowdIndex &&
                inTheWay(other.position, other.velocity, other.radius, other.height))
                return false;
        return true;
    }
    for (const auto& [id, other] : agents) {
        if (&other == &agent) continue;
        const NavSlot slot = CrowdAgent(other);
        if (inTheWay(slot.position, slot.velocity, std::max(other.params.radius, kMinRadius),
                     std::max(other.params.height, kMinRadius)))
            return false;
    }
    return true;
}

void NavWorld::Impl::UpdateSteering(Agent& agent) {
    // The crowd casts a ray along the mesh for every walker every step to see whether it can
    // cut straight across to its corner after next. A shortcut missed now is still there a
    // few steps on, so a walker looks every fourth step, in turn with the others. Agents
    // without a destination have no corners to look along; they keep the flag, so their
    // steering is not set again for it.
    const bool looks = agent.mode != Mode::Destination ||
                       (steps + static_cast<std::uint32_t>(agent.crowdIndex)) % kLookAheadEvery == 0;
    const auto pathFlags =
        static_cast<unsigned char>(kNavAnticipateTurns | kNavOptimizeTopo | (looks ? kNavOptimizeVis : 0));
    constexpr unsigned char kAvoid = kNavObstacleAvoidance | kNavSeparation;
    auto wanted = static_cast<unsigned char>(pathFlags | kAvoid);
    // Direct control gets the velocity it asks for, held on the mesh; the others avoid it.
    if (agent.mode == Mode::Velocity) wanted = pathFlags;
    // Standing still is asked as a zero velocity, so the crowd's desired speed is 0 and every
    // velocity avoidance could sample is 0 too: its answer is the same without the samples
    // (45 per agent per step, each against every neighbour and wall nearby). Separation's push
    // is clamped to that same desired speed, so it is 0 as well. Others still avoid the
    // agent, and collisions still push it.
    if (agent.mode == Mode::Idle) wanted = pathFlags;
    // Avoidance counts the mesh border as an obstacle, so near an end at a wall it slows the
    // agent to a crawl; for the last stretch only separation from other agents is kept.
    if (agent.mode == Mode::Destination && !Pending(agent) &&
        (agent.arrived || Remaining(agent) < kFinalApproachRadii * agent.params.radius))
        wanted = static_cast<unsigned char>(pathFlags | kNavSeparation);
    // With nobody near it or on a course to come near it, separation has no one to keep from
    // and avoidance only walls, which the mesh already keeps a walker clear of (it is shrunk by
    // the walkers' radius): its 45 samples would only blur the path's own heading, and they
    // swerved a walker from one standing metres off its line. Most steps of most walks are
    // like that (alone, passing those who stand aside, leaving those behind), and without
    // either the crowd's neighbour range can shrink to what an overlap needs, its walls going
    // unread. Those looked at are the ones the crowd's own neighbour search finds, so one who
    // comes within 12 radii on a meeting course is avoided from the next step as before.
    if (agent.mode == Mode::Destination) {
        if (!NobodyInTheWay(agent)) agent.avoidsUntil = clock + kAvoidHold;
        if (clock >= agent.avoidsUntil) wanted = pathFlags;
    }
    if (wanted == agent.steering) return;
    agent.steering = wanted;
    crowd->SetParams(agent.crowdIndex, CrowdParams(agent));
}

bool NavWorld::Impl::Place(Agent& agent, glm::vec3 position, glm::vec3 velocity) {
    agent.crowdIndex = crowd->Place(position, velocity, CrowdParams(agent));
    return agent.crowdIndex >= 0;
}

void NavWorld::Impl::Resume(std::uint32_t id, Agent& agent) {
    if (agent.mode == Mode::Destination && !agent.arrived)
        Plan(id, agent);
    else if (agent.mode == Mode::Velocity)
        crowd->RequestVelocity(agent.crowdIndex, agent.velocityRequest);
    else
        Stop(agent);
}

void NavWorld::Impl::Stop(Agent& agent) {
    // A zero velocity request keeps the crowd steering the agent to rest and away from others.
    crowd->RequestVelocity(agent.crowdIndex, glm::vec3{0.0f});
    UpdateSteering(agent);
}

bool NavWorld::Impl::Plan(std::uint32_t id, Agent& agent) {
    const auto giveUp = [&](const std::string& why) {
        Debug::LogWarning("NavWorld: agent {} cannot walk to {}: {}; it stays where it is", id,
                          NavFormat(agent.destination), why);
        agent.mode = Mode::Idle;
        agent.arrived = false;
        Stop(agent);
        return false;
    };
    if (CrowdAgent(agent).state != kNavStateWalking) return giveUp("the agent is off the navigation mesh");
    glm::vec3 target{0.0f};
    const unsigned int targetRef = Nearest(agent.destination, settings.searchExtent, target);
    if (targetRef == 0) return giveUp("no walkable point near it");
    if (mesh->IslandOf(targetRef) != mesh->IslandOf(crowd->AgentPolygon(agent.crowdIndex)))
        return giveUp("it is not connected to where the agent stands");
    agent.mode = Mode::Destination;
    agent.target = target;
    agent.arrived = false;
    crowd->RequestTarget(agent.crowdIndex, targetRef, target);
    UpdateSteering(agent);
    return true;
}

bool NavWorld::Impl::Pending(const Agent& agent) const {
    if (agent.mode != Mode::Destination || agent.arrived) return false;
    const int state = CrowdAgent(agent).targetState;
    return state == kNavTargetRequesting || state == kNavTargetWaitingForQueue || state == kNavTargetWaitingForPath;
}

NavWorld::NavWorld(const NavWorldSettings& settings) : _impl(std::make_unique<Impl>(settings)) {
    Impl& impl = *_impl;
    // Without its Recast the back-end has said so once already.
    if (impl.crowd->IsAvailable()) {
        impl.mesh = impl.builder.Build(NavMeshGeometry{});
        if (!impl.mesh || !impl.crowd->Attach(*impl.mesh))
            Debug::LogError("NavWorld: could not start an empty navigation mesh");
    }
    // An empty mesh keeps Mesh() and every query answering when even that could not be built.
    if (!impl.mesh) impl.mesh = std::make_unique<NavMeshData>();
}

NavWorld::~NavWorld() = default;

bool NavWorld::Rebuild(const NavMeshGeometry& geometry) {
    Impl& impl = *_impl;
    if (!impl.crowd->IsAvailable()) return false;
    std::unique_ptr<NavMeshData> next = impl.builder.Build(geometry, impl.mesh.get());
    if (!next) {
        Debug::LogError("NavWorld: the navigation mesh was not rebuilt; agents keep the previous one");
        return false;
    }
    struct Snapshot {
        glm::vec3 position, velocity;
    };
    std::vector<Snapshot> snapshots; // in the agents' order
    snapshots.reserve(impl.agents.size());
    for (const auto& [id, agent] : impl.agents) {
        const NavSlot crowdAgent = impl.CrowdAgent(agent);
        snapshots.push_back({crowdAgent.position, crowdAgent.velocity});
    }
    // The crowd and the query point at the mesh, so they move over before the old one goes.
    const bool attached = impl.crowd->Attach(*next);
    if (attached) {
        impl.mesh = std::move(next);
    } else {
        Debug::LogError("NavWorld: the crowd could not start on the new navigation mesh; agents keep the previous one");
        impl.crowd->Attach(*impl.mesh);
    }
    for (size_t i = 0; i < impl.agents.size(); ++i) {
        auto& [id, agent] = impl.agents[i];
        impl.Place(agent, snapshots[i].position, snapshots[i].velocity);
        impl.Resume(id, agent);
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
        Debug::LogError("NavWorld: no room for another agent (the crowd holds {}); raise NavWorldSettings::maxAgents",
                        impl.settings.maxAgents);
        return {};
    }
    const NavAgentHandle handle{impl.nextId++};
    impl.agents.push_back({handle.id, agent});
    return handle;
}

void NavWorld::RemoveAgent(NavAgentHandle handle) {
    Impl& impl = *_impl;
    if (Impl::Agent* agent = impl.Find(handle, "RemoveAgent")) {
        impl.crowd->Remove(agent->crowdIndex);
        impl.agents.erase(Locate(impl.agents, handle.id));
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
        _impl->crowd->RequestVelocity(agent->crowdIndex, velocity);
        _impl->UpdateSteering(*agent);
    }
}

void NavWorld::Warp(NavAgentHandle handle, glm::vec3 position) {
    Impl& impl = *_impl;
    Impl::Agent* agent = impl.Find(handle, "Warp");
    if (!agent || !Finite(position, "Warp position", handle.id)) return;
    impl.crowd->Remove(agent->crowdIndex);
    // The slot just freed is taken again, so this cannot fail for want of room.
    impl.Place(*agent, position, glm::vec3{0.0f});
    impl.Resume(handle.id, *agent);
}

void NavWorld::SetParams(NavAgentHandle handle, const NavAgentParams& params) {
    if (Impl::Agent* agent = _impl->Find(handle, "SetParams")) {
        agent->params = params;
        _impl->crowd->SetParams(agent->crowdIndex, _impl->CrowdParams(*agent));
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
    return agent ? _impl->CrowdAgent(*agent).position : glm::vec3{0.0f};
}

glm::vec3 NavWorld::Velocity(NavAgentHandle handle) const {
    const Impl::Agent* agent = _impl->Find(handle);
    return agent ? _impl->CrowdAgent(*agent).velocity : glm::vec3{0.0f};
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

NavAgentPose NavWorld::Pose(NavAgentHandle handle) const {
    NavAgentPose pose;
    const Impl::Agent* agent = _impl->Find(handle);
    if (!agent) return pose;
    const NavSlot slot = _impl->CrowdAgent(*agent);
    pose.position = slot.position;
    pose.velocity = slot.velocity;
    pose.yaw = agent->yaw;
    pose.speed = agent->params.speed;
    return pose;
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
    return agent && _impl->CrowdAgent(*agent).state == kNavStateWalking;
}

void NavWorld::Update(float dt) {
    Impl& impl = *_impl;
    if (!(dt > 0.0f)) return;
    // Plan, steer, avoid and move every agent one step.
    impl.crowd->Update(dt);
    ++impl.steps;
    impl.clock += static_cast<double>(dt);
    impl.placed.clear();
    for (const auto& [id, agent] : impl.agents) {
        const NavSlot slot = impl.CrowdAgent(agent);
        impl.placed.push_back({agent.crowdIndex, slot.position, slot.velocity,
                               std::max(agent.params.radius, kMinRadius), std::max(agent.params.height, kMinRadius)});
    }
    impl.placedFresh = true;
    for (auto& [id, agent] : impl.agents) {
        // A destination whose plan broke down after it was accepted: stop rather than wander.
        if (agent.mode == Impl::Mode::Destination && impl.CrowdAgent(agent).targetState == kNavTargetFailed) {
            Debug::LogWarning("NavWorld: agent {} found no path to {}; it stays where it is", id,
                              NavFormat(agent.destination));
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
        const glm::vec3 velocity = impl.CrowdAgent(agent).velocity;
        const glm::vec2 flat{velocity.x, velocity.z};
        if (glm::length(flat) > kTurnMinSpeed) {
            const float wanted = glm::degrees(std::atan2(flat.x, flat.y));
            const float delta = std::remainder(wanted - agent.yaw, 360.0f);
            const float step = std::max(agent.params.angularSpeed, 0.0f) * dt;
            agent.yaw = std::remainder(agent.yaw + std::clamp(delta, -step, step), 360.0f);
        }
    }
    impl.placedFresh = false;
}
