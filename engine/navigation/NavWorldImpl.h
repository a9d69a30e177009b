#pragma once
#include "engine/navigation/NavCrowd.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavWorld.h"

#include <cstdint>
#include <string>
#include <vector>

// Internal to the navigation module: NavWorld's state, shared by its agent and query files
// and by both back-ends, which differ only in the INavCrowd they hand it.
struct NavWorld::Impl {
    enum class Mode { Idle, Destination, Velocity };

    struct Agent {
        NavAgentParams params;
        int crowdIndex = -1; // slot in the crowd; valid for every live agent
        Mode mode = Mode::Idle;
        glm::vec3 destination{0.0f};     // as asked, metres
        glm::vec3 target{0.0f};          // its nearest mesh point, where the path ends
        glm::vec3 velocityRequest{0.0f}; // metres per second, in Velocity mode
        bool arrived = false;            // within stopping distance of target; braking or still
        double avoidsUntil = 0.0;        // seconds on the world's clock: avoids others until then
        float yaw = 0.0f;                // degrees
        unsigned char steering = kNavAnticipateTurns | kNavOptimizeVis | kNavOptimizeTopo; // crowd flags in force; idle
    };

    NavWorldSettings settings;
    NavMeshBuilder builder;
    std::unique_ptr<NavMeshData> mesh; // never null once the world is made
    std::unique_ptr<INavCrowd> crowd;  // after mesh: the crowd goes before the mesh it walks on
    struct Entry {
        std::uint32_t id;
        Agent agent;
    };
    // Live agents in id order, so every walk over them is repeatable. Ids only grow, so a new
    // agent goes last, and a removed one closes up its place: with room for the crowd's slots
    // kept from the start, adding and removing agents takes no memory (patients switch their
    // agent on and off for every walk).
    std::vector<Entry> agents;
    std::uint32_t nextId = 1;
    std::uint32_t steps = 0; // crowd steps taken; steering set now is for the next one
    double clock = 0.0;      // seconds of crowd steps taken
    // Where every agent stood after the crowd's last step, gathered once for the steering
    // rules of all agents in Update; outside it the crowd is asked afresh.
    struct Placed {
        int crowdIndex;
        glm::vec3 position; // metres
        glm::vec3 velocity; // metres per second
        float radius;       // metres, as the crowd has it
        float height;       // metres, as the crowd has it
    };
    std::vector<Placed> placed;
    bool placedFresh = false; // placed holds this step's positions (inside Update's walk)

    explicit Impl(const NavWorldSettings& s);

    Agent* Find(NavAgentHandle handle, const char* action);
    const Agent* Find(NavAgentHandle handle) const;
    [[nodiscard]] NavSlot CrowdAgent(const Agent& agent) const { return crowd->Slot(agent.crowdIndex); }
    [[nodiscard]] NavCrowdParams CrowdParams(const Agent& agent) const;
    // Chooses how the crowd steers the agent for what it is doing now.
    void UpdateSteering(Agent& agent);
    // True when no other agent the crowd's neighbour search for this agent would find (centres
    // within its collision range across, bodies overlapping in height) is near it or on a
    // course to come near it within the avoidance horizon, both keeping their velocities.
    [[nodiscard]] bool NobodyInTheWay(const Agent& agent) const;
    // Adds the agent to the crowd at the mesh point nearest position; false if the crowd is full.
    bool Place(Agent& agent, glm::vec3 position, glm::vec3 velocity);
    // Takes up again what the agent was doing after it was placed anew (a rebuild, a warp).
    void Resume(std::uint32_t id, Agent& agent);
    bool Plan(std::uint32_t id, Agent& agent);
    void Stop(Agent& agent);
    // The polygon nearest point within halfExtents, the one the crowd's own search of that box
    // finds, asked first of a narrow column about the point: most points asked about lie on or
    // just off the floor, and a wide box has Detour measure every polygon in it.
    unsigned int Nearest(glm::vec3 point, glm::vec3 halfExtents, glm::vec3& nearest) const;
    [[nodiscard]] bool Pending(const Agent& agent) const;
    [[nodiscard]] float Remaining(const Agent& agent) const;
};

std::string NavFormat(glm::vec3 p);
