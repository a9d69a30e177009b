#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <utility>
#include <vector>

// A box in world space: floor slabs, walls and furniture are all boxes in the scene files.
struct NavBox {
    glm::vec3 center{0.0f};                     // metres, world space
    glm::vec3 halfExtents{0.5f};                // metres, along the box's own axes, all > 0
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f}; // box axes to world; yaw only for floors in practice

    // The eight corners in world space, bit 0 = +x, bit 1 = +y, bit 2 = +z.
    [[nodiscard]] std::vector<glm::vec3> Corners() const;
    [[nodiscard]] static NavBox Yawed(glm::vec3 center, glm::vec3 halfExtents, float yawDegrees);
};

// Walkable triangles in world space (ramps, odd-shaped floors); slopes steeper than the
// agent's limit stay out of the mesh.
struct NavTriangleMesh {
    std::vector<glm::vec3> vertices; // metres, world space
    std::vector<int> indices;        // three per triangle, counter-clockwise seen from above
};

// The input of one navigation build, collected by the caller from the active scene.
// Walkable boxes contribute their top faces; obstacle boxes remove the floor under
// and around them (by the agent radius), whatever their height.
struct NavMeshGeometry {
    std::vector<NavBox> walkableBoxes;
    std::vector<NavBox> obstacleBoxes;
    std::vector<NavTriangleMesh> walkableMeshes;

    void AddWalkableBox(const NavBox& box) { walkableBoxes.push_back(box); }
    void AddObstacleBox(const NavBox& box) { obstacleBoxes.push_back(box); }
    void AddWalkableMesh(NavTriangleMesh mesh) { walkableMeshes.push_back(std::move(mesh)); }

    [[nodiscard]] bool IsEmpty() const { return walkableBoxes.empty() && walkableMeshes.empty(); }
};
