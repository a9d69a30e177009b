#pragma once
#include <glm/glm.hpp>

#include <memory>
#include <vector>

class dtNavMesh;

// One built navigation mesh: the Detour tiles plus which polygons reach which.
// Owned by whoever built it (NavWorld keeps the current one); immutable once built.
class NavMeshData {
public:
    NavMeshData();
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    [[nodiscard]] bool IsEmpty() const { return _polygonCount == 0; }
    [[nodiscard]] int TileCount() const { return _tileCount; }
    [[nodiscard]] int PolygonCount() const { return _polygonCount; }
    // Polygons with the same island id are connected by walkable links; 0 means none.
    [[nodiscard]] int IslandOf(unsigned long long polygonRef) const;
    [[nodiscard]] int IslandCount() const { return _islandCount; }
    [[nodiscard]] glm::vec3 BoundsMin() const { return _boundsMin; }
    [[nodiscard]] glm::vec3 BoundsMax() const { return _boundsMax; }

    // The Detour mesh itself, for queries and the crowd; never null once built.
    [[nodiscard]] dtNavMesh* Mesh() const { return _mesh.get(); }

private:
    friend class NavMeshBuilder;
    struct MeshDeleter {
        void operator()(dtNavMesh* mesh) const;
    };
    void LabelIslands();

    std::unique_ptr<dtNavMesh, MeshDeleter> _mesh;
    // Island id per polygon, indexed by tile slot then polygon index within the tile.
    std::vector<std::vector<int>> _islandByTile;
    int _tileCount = 0;
    int _polygonCount = 0;
    int _islandCount = 0;
    glm::vec3 _boundsMin{0.0f}; // metres
    glm::vec3 _boundsMax{0.0f}; // metres
};
