/*
 * Expands a box into world-space corners and makes boxes turned about the vertical axis.
 */
#include "engine/navigation/NavMeshGeometry.h"

#include <glm/gtc/constants.hpp>

std::vector<glm::vec3> NavBox::Corners() const {
    std::vector<glm::vec3> corners;
    corners.reserve(8);
    for (int i = 0; i < 8; ++i) {
        // Corner 5 is binary 101, so it takes +x, -y and +z.
        const glm::vec3 local{(i & 1) ? halfExtents.x : -halfExtents.x, (i & 2) ? halfExtents.y : -halfExtents.y,
                              (i & 4) ? halfExtents.z : -halfExtents.z};
        corners.push_back(center + rotation * local);
    }
    return corners;
}

NavBox NavBox::Yawed(glm::vec3 center, glm::vec3 halfExtents, float yawDegrees) {
    NavBox box;
    box.center = center;
    box.halfExtents = halfExtents;
    // At 90 degrees the box's +x axis points along world -z.
    box.rotation = glm::angleAxis(glm::radians(yawDegrees), glm::vec3{0.0f, 1.0f, 0.0f});
    return box;
}
