#include "engine/navigation/NavCrowd.h"

#include "engine/navigation/NavWorld.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cstdint>
#include <type_traits>

// The desktop's crowd and query: Debian's Detour, linked in.

static_assert(std::is_same_v<dtPolyRef, unsigned int>, "NavWorld passes polygon references as 32 bits");
// The shared rules speak Detour's values under their own names; these must stay Detour's.
constexpr bool Same(int ours, int detours) { return ours == detours; }
static_assert(Same(kNavStateWalking, DT_CROWDAGENT_STATE_WALKING) &&
              Same(kNavStateOffMesh, DT_CROWDAGENT_STATE_OFFMESH));
static_assert(Same(kNavTargetFailed, DT_CROWDAGENT_TARGET_FAILED) &&
              Same(kNavTargetRequesting, DT_CROWDAGENT_TARGET_REQUESTING) &&
              Same(kNavTargetWaitingForQueue, DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE) &&
              Same(kNavTargetWaitingForPath, DT_CROWDAGENT_TARGET_WAITING_FOR_PATH));
static_assert(Same(kNavAnticipateTurns, DT_CROWD_ANTICIPATE_TURNS) &&
              Same(kNavObstacleAvoidance, DT_CROWD_OBSTACLE_AVOIDANCE) && Same(kNavSeparation, DT_CROWD_SEPARATION) &&
              Same(kNavOptimizeVis, DT_CROWD_OPTIMIZE_VIS) && Same(kNavOptimizeTopo, DT_CROWD_OPTIMIZE_TOPO));

namespace {
// Detour's A* node pool for our own queries; enough for a floor of a few thousand polygons.
constexpr int kQueryNodes = 4096;
// Detour's raycast buffer: a straight walk on a hospital floor crosses far fewer polygons.
constexpr int kMaxRayPolygons = 1024;
// The longest corridor Detour's crowd keeps for an agent (dtCrowd::init's path result size).
constexpr int kCorridorPolygons = 256;
// The longest walk NavWorld plans (NavWorldQueries.cpp's path buffer).
constexpr int kPlannedPolygons = 1024;

struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

glm::vec3 Vec(const float* v) { return {v[0], v[1], v[2]}; }

// Owns the query and crowd; until a mesh is attached (or after an attach failed) the crowd
// holds no agents and nothing is walkable, as in the browser without its mesh.
class DetourCrowd : public INavCrowd {
public:
    explicit DetourCrowd(const NavWorldSettings& s)
        : _query(dtAllocNavMeshQuery()), _crowd(dtAllocCrowd()), _maxAgents(s.maxAgents),
          _maxAgentRadius(s.maxAgentRadius), _searchExtent(s.searchExtent) {
        // Room for the longest corridor and walk up front, so that walking allocates nothing.
        _corners.resize(static_cast<size_t>(std::max(kPlannedPolygons, kCorridorPolygons + 2)) * 3);
        _cornerPolygons.resize(kCorridorPolygons + 2);
        _pathPolygons.resize(kPlannedPolygons);
        _tails.resize(static_cast<size_t>(std::max(_maxAgents, 0)));
        _lengths.resize(_tails.size());
        for (Tail& tail : _tails) {
            tail.polygons.reserve(kCorridorPolygons);
            tail.vertices.reserve(kCorridorPolygons + 2);
        }
    }

    [[nodiscard]] bool IsAvailable() const override { return true; }

    bool Attach(const NavMeshData& mesh) override {
        Changed();
        _attached = mesh.Mesh() != nullptr && !dtStatusFailed(_query->init(mesh.Mesh(), kQueryNodes)) &&
                    _crowd->init(_maxAgents, _maxAgentRadius, mesh.Mesh());
        // Polygon references of another mesh may name other polygons here.
        for (Tail& tail : _tails) tail.valid = false;
        if (!_attached) return false;
        // The crowd's default samples 75 velocities per agent; 45 avoid as well in a hospital's
        // corridors and keep 50 walkers cheap on a phone.
        dtObstacleAvoidanceParams avoidance = *_crowd->getObstacleAvoidanceParams(0);
        avoidance.adaptiveDivs = 7;
        avoidance.adaptiveRings = 2;
        avoidance.adaptiveDepth = 3;
        _crowd->setObstacleAvoidanceParams(0, &avoidance);
        return true;
    }

    int Place(glm::vec3 position, glm::vec3 velocity, const NavCrowdParams& params) override {
        if (!_attached) return -1;
        glm::vec3 nearest = position;
        Nearest(position, _searchExtent, nearest);
        const dtCrowdAgentParams detourParams = DetourParams(params);
        const int slot = _crowd->addAgent(&nearest.x, &detourParams);
        if (slot < 0) return -1;
        dtCrowdAgent* agent = _crowd->getEditableAgent(slot);
        // The crowd snaps only within its own small box; an agent we could not snap stays put.
        if (agent->state == DT_CROWDAGENT_STATE_INVALID) dtVcopy(agent->npos, &position.x);
        dtVcopy(agent->vel, &velocity.x);
        Changed(slot);
        return slot;
    }

    void Remove(int slot) override {
        Changed(slot);
        if (_attached) _crowd->removeAgent(slot);
    }

    void SetParams(int slot, const NavCrowdParams& params) override {
        const dtCrowdAgentParams detourParams = DetourParams(params);
        // Only the next step reads them; the corners and corridor a kept length comes from
        // stay as they are (steering flags change several times a walk).
        if (_attached) _crowd->updateAgentParameters(slot, &detourParams);
    }

    void RequestTarget(int slot, unsigned int polygonRef, glm::vec3 target) override {
        Changed(slot);
        if (_attached) _crowd->requestMoveTarget(slot, polygonRef, &target.x);
    }

    void RequestVelocity(int slot, glm::vec3 velocity) override {
        Changed(slot);
        if (_attached) _crowd->requestMoveVelocity(slot, &velocity.x);
    }

    void Update(float dt) override {
        Changed();
        if (_attached) _crowd->update(dt, nullptr);
    }

    [[nodiscard]] NavSlot Slot(int slot) const override {
        NavSlot out;
        const dtCrowdAgent* agent = Agent(slot);
        if (!agent) return out;
        out.position = Vec(agent->npos);
        out.velocity = Vec(agent->vel);
        out.state = agent->state;
        out.targetState = agent->targetState;
        return out;
    }

    [[nodiscard]] unsigned int AgentPolygon(int slot) const override {
        const dtCrowdAgent* agent = Agent(slot);
        return agent ? agent->corridor.getFirstPoly() : 0u;
    }

    [[nodiscard]] float PathLength(int slot) const override {
        const dtCrowdAgent* agent = Agent(slot);
        if (!agent) return 0.0f;
        // Asked several times an agent a frame (its arrival, its steering, the game's own
        // checks and its animator), and the same until the crowd or a request changes it.
        KeptLength& kept = _lengths[static_cast<size_t>(slot)];
        if (kept.generation != _generation) {
            kept.metres = MeasurePathLength(slot, *agent);
            kept.generation = _generation;
        }
        return kept.metres;
    }

    unsigned int Nearest(glm::vec3 point, glm::vec3 halfExtents, glm::vec3& nearest) const override {
        if (!_attached) return 0;
        dtPolyRef ref = 0;
        float out[3] = {point.x, point.y, point.z};
        if (dtStatusFailed(_query->findNearestPoly(&point.x, &halfExtents.x, &_filter, &ref, out))) return 0;
        if (ref != 0) nearest = Vec(out);
        return ref;
    }

    bool Raycast(unsigned int startRef, glm::vec3 start, glm::vec3 to, float& t, glm::vec3& normal) const override {
        if (!_attached) return false;
        float hitNormal[3] = {0.0f, 0.0f, 0.0f};
        dtPolyRef visited[kMaxRayPolygons];
        int visitedCount = 0;
        const dtStatus status = _query->raycast(startRef, &start.x, &to.x, &_filter, &t, hitNormal, visited,
                                                &visitedCount, kMaxRayPolygons);
        normal = Vec(hitNormal);
        return !dtStatusFailed(status);
    }

    void FindPath(unsigned int startRef, glm::vec3 start, unsigned int endRef, glm::vec3 end, int maxCorners,
                  std::vector<glm::vec3>& path) const override {
        path.clear();
        if (!_attached || maxCorners <= 0) return;
        // Scratch kept between calls: the bot and the floor guide plan a walk several times a second.
        const auto room = static_cast<size_t>(maxCorners);
        if (_pathPolygons.size() < room) _pathPolygons.resize(room);
        if (_corners.size() < room * 3) _corners.resize(room * 3);
        int polygonCount = 0;
        _query->findPath(startRef, endRef, &start.x, &end.x, &_filter, _pathPolygons.data(), &polygonCount, maxCorners);
        if (polygonCount == 0) return;
        int cornerCount = 0;
        _query->findStraightPath(&start.x, &end.x, _pathPolygons.data(), polygonCount, _corners.data(), nullptr,
                                 nullptr, &cornerCount, maxCorners);
        for (int i = 0; i < cornerCount; ++i) path.push_back(Vec(&_corners[static_cast<size_t>(i) * 3]));
    }

private:
    // PathLength as the crowd stands now.
    float MeasurePathLength(int slot, const dtCrowdAgent& agent) const {
        const int n = agent.ncorners;
        const bool reachesEnd = n > 0 && (agent.cornerFlags[n - 1] & DT_STRAIGHTPATH_END);
        const bool offMesh = n > 0 && (agent.cornerFlags[n - 1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION);
        // The crowd's own corners: the start of the straight walk, fresh from this step.
        float distance = 0.0f;
        glm::vec3 previous = Vec(agent.npos);
        for (int i = 0; i < n; ++i) {
            const glm::vec3 corner = Vec(&agent.cornerVerts[static_cast<ptrdiff_t>(i) * 3]);
            distance += glm::distance(previous, corner);
            previous = corner;
        }
        if (reachesEnd) return distance;
        // The rest of the way, kept from the crowd's last corner on.
        const float tail = n > 0 && !offMesh ? TailLength(slot, agent) : -1.0f;
        return tail >= 0.0f ? distance + tail : FreshPathLength(agent);
    }

    // The straight walk on from one of the crowd's corners to the end of the corridor, kept
    // per slot: the corners the crowd holds reach only a few bends ahead, and walking the whole
    // corridor again for the rest, several times a frame for every walker, cost about a third
    // as much as the crowd's own update. The walk
    // from a corner depends only on that corner and the corridor's polygons from it to the
    // end, so it stands until a replan or a new target changes those, and as the agent rounds
    // each bend its next last corner is one of the walk's own vertices.
    struct TailVertex {
        glm::vec3 position{0.0f};
        float toEnd = 0.0f;   // metres from here to the end
        int polygonsLeft = 0; // the corridor's polygons from the one it enters to the end
    };
    struct Tail {
        std::vector<dtPolyRef> polygons;  // the corridor from the first vertex's polygon to the end
        std::vector<TailVertex> vertices; // the straight walk, the first being the corner
        glm::vec3 target{0.0f};
        bool valid = false; // false until walked, and again once the mesh it was walked on goes
    };

    // Metres from the crowd's last corner to the end, or -1 when that corner is not on the corridor.
    float TailLength(int slot, const dtCrowdAgent& agent) const {
        const dtPathCorridor& corridor = agent.corridor;
        const dtPolyRef* path = corridor.getPath();
        const int count = corridor.getPathCount();
        const int n = agent.ncorners;
        const dtPolyRef cornerPolygon = agent.cornerPolys[n - 1];
        int first = 0;
        while (first < count && path[first] != cornerPolygon) ++first;
        if (first == count) return -1.0f;
        const int left = count - first;
        const float* corner = &agent.cornerVerts[static_cast<ptrdiff_t>(n - 1) * 3];
        const glm::vec3 target = Vec(corridor.getTarget());
        Tail& tail = _tails[static_cast<size_t>(slot)];
        const auto known = [&]() -> int {
            if (!tail.valid || tail.target != target || static_cast<int>(tail.polygons.size()) < left) return -1;
            if (!std::equal(path + first, path + count, tail.polygons.end() - left)) return -1;
            const glm::vec3 at = Vec(corner);
            for (size_t v = 0; v < tail.vertices.size(); ++v)
                if (tail.vertices[v].polygonsLeft == left && tail.vertices[v].position == at)
                    return static_cast<int>(v);
            return -1;
        };
        if (const int v = known(); v >= 0) return tail.vertices[static_cast<size_t>(v)].toEnd;
        if (!WalkTail(tail, corner, target, path + first, left)) return -1.0f;
        return tail.vertices[0].toEnd;
    }

    // Plans the straight walk from corner through polygons to target into tail.
    bool WalkTail(Tail& tail, const float* corner, glm::vec3 target, const dtPolyRef* polygons, int count) const {
        const auto maxVertices = static_cast<size_t>(count) + 2;
        if (_corners.size() < maxVertices * 3) _corners.resize(maxVertices * 3);
        if (_cornerPolygons.size() < maxVertices) _cornerPolygons.resize(maxVertices);
        int vertexCount = 0;
        const dtStatus status =
            _query->findStraightPath(corner, &target.x, polygons, count, _corners.data(), nullptr,
                                     _cornerPolygons.data(), &vertexCount, static_cast<int>(maxVertices));
        tail.valid = !dtStatusFailed(status) && vertexCount > 0;
        if (!tail.valid) return false;
        tail.polygons.assign(polygons, polygons + count);
        tail.target = target;
        tail.vertices.resize(static_cast<size_t>(vertexCount));
        // Which polygon each vertex enters, in order along the corridor; the end enters none.
        int at = 0;
        for (int v = 0; v < vertexCount; ++v) {
            TailVertex& vertex = tail.vertices[static_cast<size_t>(v)];
            vertex.position = Vec(&_corners[static_cast<size_t>(v) * 3]);
            const dtPolyRef entered = _cornerPolygons[static_cast<size_t>(v)];
            int found = at;
            while (found < count && polygons[found] != entered) ++found;
            if (found < count) at = found;
            vertex.polygonsLeft = found < count ? count - found : 0;
        }
        // The walk starts from the corner clamped onto its polygon; keep the corner as the crowd
        // holds it, so the next ask from the same corner finds it.
        tail.vertices[0].position = Vec(corner);
        tail.vertices.back().toEnd = 0.0f;
        for (size_t v = tail.vertices.size() - 1; v-- > 0;)
            tail.vertices[v].toEnd =
                tail.vertices[v + 1].toEnd + glm::distance(tail.vertices[v].position, tail.vertices[v + 1].position);
        return true;
    }

    // The straight walk along the whole corridor from where the agent stands.
    float FreshPathLength(const dtCrowdAgent& agent) const {
        const dtPathCorridor& corridor = agent.corridor;
        const int polygonCount = corridor.getPathCount();
        if (_corners.size() < static_cast<size_t>(polygonCount + 2) * 3)
            _corners.resize(static_cast<size_t>(polygonCount + 2) * 3);
        int cornerCount = 0;
        _query->findStraightPath(agent.npos, corridor.getTarget(), corridor.getPath(), polygonCount, _corners.data(),
                                 nullptr, nullptr, &cornerCount, polygonCount + 2);
        float distance = 0.0f;
        glm::vec3 previous = Vec(agent.npos);
        for (int i = 0; i < cornerCount; ++i) {
            const glm::vec3 corner = Vec(&_corners[static_cast<size_t>(i) * 3]);
            distance += glm::distance(previous, corner);
            previous = corner;
        }
        return distance;
    }

    [[nodiscard]] const dtCrowdAgent* Agent(int slot) const { return _attached ? _crowd->getAgent(slot) : nullptr; }

    // Every call that can move an agent or change its corridor makes the kept lengths stale:
    // a step or a new mesh every agent's, a request or a placing only its own agent's (a
    // walker stopped or sent on used to make every other walker's length be measured again).
    void Changed() { ++_generation; }
    void Changed(int slot) {
        if (slot >= 0 && static_cast<size_t>(slot) < _lengths.size())
            _lengths[static_cast<size_t>(slot)].generation = 0;
    }

    static dtCrowdAgentParams DetourParams(const NavCrowdParams& p) {
        dtCrowdAgentParams params{};
        params.radius = p.radius;
        params.height = p.height;
        params.maxAcceleration = p.maxAcceleration;
        params.maxSpeed = p.maxSpeed;
        params.collisionQueryRange = p.collisionQueryRange;
        params.pathOptimizationRange = p.pathOptimizationRange;
        params.separationWeight = p.separationWeight;
        params.updateFlags = p.updateFlags;
        return params;
    }

    std::unique_ptr<dtNavMeshQuery, QueryDeleter> _query;
    std::unique_ptr<dtCrowd, CrowdDeleter> _crowd;
    dtQueryFilter _filter; // Detour's defaults: every flag, every area at cost 1
    int _maxAgents;
    float _maxAgentRadius;                          // metres
    glm::vec3 _searchExtent;                        // metres, half size of the box a placement snaps from
    bool _attached = false;                         // the query and crowd stand on a live mesh
    mutable std::vector<float> _corners;            // scratch of PathLength: x, y, z per corner
    mutable std::vector<dtPolyRef> _cornerPolygons; // scratch of WalkTail: the polygon each corner enters
    mutable std::vector<dtPolyRef> _pathPolygons;   // scratch of FindPath
    mutable std::vector<Tail> _tails;               // per crowd slot
    struct KeptLength {
        std::uint64_t generation = 0; // the _generation it was measured in; 0 is stale
        float metres = 0.0f;
    };
    mutable std::vector<KeptLength> _lengths; // per crowd slot
    std::uint64_t _generation = 1;            // counts the steps and meshes that may change every length
};
} // namespace

std::unique_ptr<INavCrowd> MakeNavCrowd(const NavWorldSettings& settings) {
    return std::make_unique<DetourCrowd>(settings);
}
