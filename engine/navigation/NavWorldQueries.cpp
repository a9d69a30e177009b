#include "engine/navigation/NavWorldImpl.h"

#include <recastnavigation/DetourCommon.h>

#include <cfloat>
#include <cstdio>

namespace {
// Detour's path buffers: a hospital floor path crosses far fewer polygons than this.
constexpr int kMaxPathPolygons = 1024;
} // namespace

std::string NavFormat(glm::vec3 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return text;
}

dtPolyRef NavWorld::Impl::Nearest(glm::vec3 point, glm::vec3 halfExtents, glm::vec3& nearest) const {
    dtPolyRef ref = 0;
    float out[3] = {point.x, point.y, point.z};
    if (dtStatusFailed(query->findNearestPoly(&point.x, &halfExtents.x, &filter, &ref, out))) return 0;
    if (ref != 0) nearest = glm::vec3{out[0], out[1], out[2]};
    return ref;
}

std::optional<glm::vec3> NavWorld::SamplePosition(glm::vec3 point, float maxDistance) const {
    if (!(maxDistance >= 0.0f)) return std::nullopt;
    glm::vec3 nearest{0.0f};
    if (_impl->Nearest(point, glm::vec3{maxDistance}, nearest) == 0) return std::nullopt;
    if (glm::distance(point, nearest) > maxDistance) return std::nullopt;
    return nearest;
}

bool NavWorld::IsOnMesh(glm::vec3 point, float tolerance) const { return SamplePosition(point, tolerance).has_value(); }

NavRaycastHit NavWorld::Raycast(glm::vec3 from, glm::vec3 to) const {
    NavRaycastHit result;
    glm::vec3 start{0.0f};
    const dtPolyRef startRef = _impl->Nearest(from, _impl->settings.searchExtent, start);
    if (startRef == 0) {
        result.hit = true;
        result.position = from;
        result.fraction = 0.0f;
        return result;
    }
    float t = 0.0f;
    float normal[3] = {0.0f, 0.0f, 0.0f};
    dtPolyRef visited[kMaxPathPolygons];
    int visitedCount = 0;
    _impl->query->raycast(startRef, &start.x, &to.x, &_impl->filter, &t, normal, visited, &visitedCount,
                          kMaxPathPolygons);
    result.hit = t != FLT_MAX;
    result.fraction = result.hit ? t : 1.0f;
    result.position = start + (to - start) * result.fraction;
    result.normal = glm::vec3{normal[0], normal[1], normal[2]};
    return result;
}

std::vector<glm::vec3> NavWorld::FindPath(glm::vec3 from, glm::vec3 to) const {
    const Impl& impl = *_impl;
    glm::vec3 start{0.0f}, end{0.0f};
    const dtPolyRef startRef = impl.Nearest(from, impl.settings.searchExtent, start);
    const dtPolyRef endRef = impl.Nearest(to, impl.settings.searchExtent, end);
    if (startRef == 0 || endRef == 0 || impl.mesh->IslandOf(startRef) != impl.mesh->IslandOf(endRef)) return {};

    std::vector<dtPolyRef> polygons(kMaxPathPolygons);
    int polygonCount = 0;
    impl.query->findPath(startRef, endRef, &start.x, &end.x, &impl.filter, polygons.data(), &polygonCount,
                         kMaxPathPolygons);
    if (polygonCount == 0) return {};
    std::vector<float> corners(static_cast<size_t>(kMaxPathPolygons) * 3);
    int cornerCount = 0;
    impl.query->findStraightPath(&start.x, &end.x, polygons.data(), polygonCount, corners.data(), nullptr, nullptr,
                                 &cornerCount, kMaxPathPolygons);
    std::vector<glm::vec3> path;
    path.reserve(static_cast<size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i) path.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    return path;
}

float NavWorld::Impl::Remaining(const Agent& agent) const {
    // Closer than this the crowd's slow-down only creeps toward the end; that is there.
    constexpr float kArrivedEpsilon = 0.05f; // metres
    if (agent.mode != Mode::Destination) return 0.0f;
    const dtCrowdAgent* crowdAgent = CrowdAgent(agent);
    const glm::vec3 position{crowdAgent->npos[0], crowdAgent->npos[1], crowdAgent->npos[2]};
    float distance = 0.0f;
    if (agent.arrived || Pending(agent)) {
        distance = glm::distance(position, agent.target);
    } else if (const int n = crowdAgent->ncorners; n > 0 && (crowdAgent->cornerFlags[n - 1] & DT_STRAIGHTPATH_END)) {
        // The crowd's own corners already reach the end: no need to walk the corridor again.
        glm::vec3 previous = position;
        for (int i = 0; i < n; ++i) {
            const glm::vec3 corner{crowdAgent->cornerVerts[i * 3], crowdAgent->cornerVerts[i * 3 + 1],
                                   crowdAgent->cornerVerts[i * 3 + 2]};
            distance += glm::distance(previous, corner);
            previous = corner;
        }
    } else {
        const dtPathCorridor& corridor = crowdAgent->corridor;
        const int polygonCount = corridor.getPathCount();
        std::vector<float> corners(static_cast<size_t>(polygonCount + 2) * 3);
        int cornerCount = 0;
        query->findStraightPath(crowdAgent->npos, corridor.getTarget(), corridor.getPath(), polygonCount,
                                corners.data(), nullptr, nullptr, &cornerCount, polygonCount + 2);
        glm::vec3 previous = position;
        for (int i = 0; i < cornerCount; ++i) {
            const glm::vec3 corner{corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]};
            distance += glm::distance(previous, corner);
            previous = corner;
        }
    }
    return distance < kArrivedEpsilon ? 0.0f : distance;
}
