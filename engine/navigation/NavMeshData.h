#pragma once
#include <glm/glm.hpp>

#include <cstdint>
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
    // Tiles whose Recast pass ran for this mesh; the others were kept from the mesh it was
    // built from, as they were (their input had not changed).
    [[nodiscard]] int RebuiltTileCount() const { return _rebuiltTiles; }
    // Polygons of the tile at world tile index (x, y) along x and z; 0 for none.
    [[nodiscard]] int TilePolygonCount(int tileX, int tileY) const;

    // The Detour mesh itself, for queries and the crowd; never null once built.
    [[nodiscard]] dtNavMesh* Mesh() const { return _mesh.get(); }

    // One tile of the grid as it was built: what its build read (NavTileKey) and the
    // Detour data it made (empty for a tile without polygons), kept so a later build
    // whose tile has the same key takes it instead of running Recast again.
    struct BuiltTile {
        int x = 0, y = 0;      // world tile index along x and z
        std::uint64_t key = 0; // NavTileKey of its input
        int polygons = 0;
        std::vector<unsigned char> data;
    };
    // The tile at (x, y), or null; tiles are kept in build order (z, then x).
    [[nodiscard]] const BuiltTile* FindTile(int tileX, int tileY) const;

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
    int _rebuiltTiles = 0;
    std::vector<BuiltTile> _tiles; // every tile of the grid, in build order
    glm::vec3 _boundsMin{0.0f}; // metres
    glm::vec3 _boundsMax{0.0f}; // metres
};
