#include "engine/navigation/NavWorldImpl.h"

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
    const unsigned int startRef = _impl->Nearest(from, _impl->settings.searchExtent, start);
    if (startRef == 0) {
        result.hit = true;
        result.position = from;
        result.fraction = 0.0f;
        return result;
    }
    float t = 0.0f;
    glm::vec3 normal{0.0f};
    _impl->crowd->Raycast(startRef, start, to, t, normal);
    result.hit = t != FLT_MAX;
    result.fraction = result.hit ? t : 1.0f;
    result.position = start + (to - start) * result.fraction;
    result.normal = normal;
    return result;
}

std::vector<glm::vec3> NavWorld::FindPath(glm::vec3 from, glm::vec3 to) const {
    std::vector<glm::vec3> corners;
    FindPath(from, to, corners);
    return corners;
}

void NavWorld::FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) const {
    const Impl& impl = *_impl;
    corners.clear();
    glm::vec3 start{0.0f}, end{0.0f};
    const unsigned int startRef = impl.Nearest(from, impl.settings.searchExtent, start);
    const unsigned int endRef = impl.Nearest(to, impl.settings.searchExtent, end);
    if (startRef == 0 || endRef == 0 || impl.mesh->IslandOf(startRef) != impl.mesh->IslandOf(endRef)) return;
    impl.crowd->FindPath(startRef, start, endRef, end, kMaxPathPolygons, corners);
}

unsigned int NavWorld::Impl::Nearest(glm::vec3 point, glm::vec3 halfExtents, glm::vec3& nearest) const {
    // A polygon found in the column no farther than the column's half width is the box's answer
    // too: every polygon the column leaves out lies farther than that from the point, and Detour
    // meets the rest in the same order, so ties go the same way.
    constexpr float kColumn = 0.5f; // metres, half width
    if (halfExtents.x > kColumn && halfExtents.z > kColumn) {
        glm::vec3 inColumn{0.0f};
        const unsigned int ref = crowd->Nearest(point, {kColumn, halfExtents.y, kColumn}, inColumn);
        if (ref != 0 && glm::distance(point, inColumn) <= kColumn) {
            nearest = inColumn;
            return ref;
        }
    }
    return crowd->Nearest(point, halfExtents, nearest);
}

float NavWorld::Impl::Remaining(const Agent& agent) const {
    // Closer than this the crowd's slow-down only creeps toward the end; that is there.
    constexpr float kArrivedEpsilon = 0.05f; // metres
    if (agent.mode != Mode::Destination) return 0.0f;
    float distance = 0.0f;
    if (agent.arrived || Pending(agent))
        distance = glm::distance(CrowdAgent(agent).position, agent.target);
    else
        distance = crowd->PathLength(agent.crowdIndex);
    return distance < kArrivedEpsilon ? 0.0f : distance;
}
