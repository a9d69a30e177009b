#include "engine/navigation/NavMeshBuilder.h"

#include "engine/core/Log.h"
#include "engine/navigation/NavTileBuilder.h"
#include "engine/navigation/web/BridgeNavMesh.h"
#include "engine/navigation/web/NavBridge.h"

#include <algorithm>
#include <cmath>

// The browser's NavMeshBuilder and NavMeshData: the same checks, grid and Recast settings as
// the desktop's (NavMeshBuilder.cpp, NavTileBuilder.cpp), with the Recast steps run by the
// page's library through the bridge and the finished mesh kept there.

dtNavMesh::~dtNavMesh() { NavBridge::DestroyMesh(_bridgeId); }

NavMeshData::NavMeshData() = default;
NavMeshData::~NavMeshData() = default;

void NavMeshData::MeshDeleter::operator()(dtNavMesh* mesh) const { delete mesh; }

namespace {
// Detour packs tile and polygon indices into 22 bits of a polygon reference.
constexpr int kTileAndPolyBits = 22;
// Beyond this many tiles a reference has too few bits left for a tile's polygons.
constexpr int kMaxTileBits = 14;

int Log2(unsigned int v) {
    int bits = 0;
    while (v > 1) v >>= 1, ++bits;
    return bits;
}

unsigned int NextPow2(unsigned int v) {
    unsigned int p = 1;
    while (p < v) p <<= 1;
    return p;
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string CheckBox(const NavBox& box, const char* kind, size_t index) {
    const glm::vec4 q{box.rotation.x, box.rotation.y, box.rotation.z, box.rotation.w};
    const bool ok = Finite(box.center) && Finite(box.halfExtents) && std::isfinite(glm::length(q)) &&
                    glm::length(q) > 0.0f && box.halfExtents.x > 0.0f && box.halfExtents.y > 0.0f &&
                    box.halfExtents.z > 0.0f;
    if (ok) return {};
    return std::string(kind) + " box " + std::to_string(index) +
           " needs a finite centre and rotation and half extents above zero";
}

// The flat arrays the bridge reads, with Recast's configuration worked out as the desktop does.
NavBridgeBuildInput Flatten(const NavBuildInput& input, const NavMeshSettings& s, int tilesX, int tilesY,
                            int tileBits) {
    NavBridgeBuildInput out;
    std::vector<float>& c = out.config;
    c.assign(kCfgCount, 0.0f);
    const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    c[kCfgCellSize] = s.cellSize;
    c[kCfgCellHeight] = s.cellHeight;
    c[kCfgSlope] = s.agentMaxSlope;
    c[kCfgWalkableHeight] = static_cast<float>(static_cast<int>(std::ceil(s.agentHeight / s.cellHeight)));
    c[kCfgWalkableClimb] = static_cast<float>(static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight)));
    c[kCfgWalkableRadius] = static_cast<float>(walkableRadius);
    c[kCfgMaxEdgeLength] = static_cast<float>(static_cast<int>(s.edgeMaxLength / s.cellSize));
    c[kCfgMaxSimplificationError] = s.edgeMaxError;
    c[kCfgMinRegionArea] = static_cast<float>(static_cast<int>(s.regionMinArea / (s.cellSize * s.cellSize)));
    c[kCfgMergeRegionArea] = static_cast<float>(static_cast<int>(s.regionMergeArea / (s.cellSize * s.cellSize)));
    c[kCfgTileSize] = static_cast<float>(s.tileSize);
    // Cells beyond the tile edge so erosion and regions see the neighbours' walls.
    c[kCfgBorderSize] = static_cast<float>(walkableRadius + 3);
    c[kCfgDetailSampleDistance] = s.cellSize * s.detailSampleDistance;
    c[kCfgDetailSampleMaxError] = s.cellHeight * s.detailSampleMaxError;
    c[kCfgPartition] = static_cast<float>(static_cast<int>(s.partition));
    c[kCfgAgentHeight] = s.agentHeight;
    c[kCfgAgentRadius] = s.agentRadius;
    c[kCfgAgentMaxClimb] = s.agentMaxClimb;
    const bool empty = input.chunks.empty();
    c[kCfgOriginX] = empty ? 0.0f : input.boundsMin.x;
    c[kCfgOriginY] = empty ? 0.0f : input.boundsMin.y;
    c[kCfgOriginZ] = empty ? 0.0f : input.boundsMin.z;
    // Room above the highest floor so its top face and the agent's head fit in the raster.
    c[kCfgTopY] = empty ? 0.0f : input.boundsMax.y + s.agentHeight;
    c[kCfgTilesX] = static_cast<float>(tilesX);
    c[kCfgTilesY] = static_cast<float>(tilesY);
    c[kCfgMaxTiles] = static_cast<float>(1 << tileBits);
    c[kCfgMaxPolys] = static_cast<float>(1 << (kTileAndPolyBits - tileBits));
    c[kCfgEmpty] = empty ? 1.0f : 0.0f;

    for (const NavTriangleChunk& chunk : input.chunks) {
        out.chunkRanges.insert(out.chunkRanges.end(),
                               {static_cast<int>(out.vertices.size() / 3), static_cast<int>(chunk.vertices.size() / 3),
                                static_cast<int>(out.triangles.size() / 3), static_cast<int>(chunk.triangles.size() / 3)});
        out.vertices.insert(out.vertices.end(), chunk.vertices.begin(), chunk.vertices.end());
        out.triangles.insert(out.triangles.end(), chunk.triangles.begin(), chunk.triangles.end());
        out.chunkBounds.insert(out.chunkBounds.end(), {chunk.boundsMin.x, chunk.boundsMin.y, chunk.boundsMin.z,
                                                       chunk.boundsMax.x, chunk.boundsMax.y, chunk.boundsMax.z});
    }
    for (const NavObstacleFootprint& o : input.obstacles) {
        // The band below an obstacle is cut as well, since an agent's head would hit it.
        out.obstacles.insert(out.obstacles.end(),
                             {static_cast<float>(o.outline.size() / 3), o.minY - s.agentHeight, o.maxY, o.boundsMin.x,
                              o.boundsMin.y, o.boundsMax.x, o.boundsMax.y});
        out.obstacles.insert(out.obstacles.end(), o.outline.begin(), o.outline.end());
    }
    return out;
}

} // namespace

int NavMeshData::IslandOf(unsigned long long polygonRef) const {
    if (!_mesh || polygonRef == 0 || _islandByTile.empty()) return 0;
    // Detour's 32-bit reference: salt, then tile slot, then polygon index in the low bits.
    const int tileBits = Log2(static_cast<unsigned int>(_islandByTile.size()));
    const int polyBits = kTileAndPolyBits - tileBits;
    const unsigned long long polyIndex = polygonRef & ((1ULL << polyBits) - 1);
    const unsigned long long tileIndex = (polygonRef >> polyBits) & ((1ULL << tileBits) - 1);
    if (tileIndex >= _islandByTile.size() || polyIndex >= _islandByTile[tileIndex].size()) return 0;
    return _islandByTile[tileIndex][polyIndex];
}

std::string NavMeshBuilder::Validate(const NavMeshGeometry& geometry) const {
    const NavMeshSettings& s = _settings;
    if (!(s.cellSize > 0.0f && s.cellHeight > 0.0f && s.agentRadius >= 0.0f && s.agentHeight > 0.0f &&
          s.agentMaxClimb >= 0.0f && s.tileSize >= 16 && s.maxTiles > 0))
        return "settings need a positive cell size, cell height and agent height, and tiles of at least 16 cells";
    if (!(s.detailSampleDistance >= 1.0f))
        return "settings need a detail sample distance of at least 1 cell (Recast never finishes on 0)";
    for (size_t i = 0; i < geometry.walkableBoxes.size(); ++i)
        if (std::string e = CheckBox(geometry.walkableBoxes[i], "walkable", i); !e.empty()) return e;
    for (size_t i = 0; i < geometry.obstacleBoxes.size(); ++i)
        if (std::string e = CheckBox(geometry.obstacleBoxes[i], "obstacle", i); !e.empty()) return e;
    for (size_t m = 0; m < geometry.walkableMeshes.size(); ++m) {
        const NavTriangleMesh& mesh = geometry.walkableMeshes[m];
        if (mesh.indices.size() % 3 != 0) return "walkable mesh " + std::to_string(m) + " has a partial triangle";
        for (const glm::vec3& v : mesh.vertices)
            if (!Finite(v)) return "walkable mesh " + std::to_string(m) + " has a vertex that is not finite";
        for (int index : mesh.indices)
            if (index < 0 || static_cast<size_t>(index) >= mesh.vertices.size())
                return "walkable mesh " + std::to_string(m) + " has a triangle index out of range";
    }
    return {};
}

std::unique_ptr<NavMeshData> NavMeshBuilder::Build(const NavMeshGeometry& geometry) const {
    const auto failure = [](const std::string& reason) {
        Debug::LogError("Nav mesh build failed: " + reason);
        return std::unique_ptr<NavMeshData>();
    };
    if (std::string problem = Validate(geometry); !problem.empty()) return failure(problem);
    if (!NavBridge::Available()) return failure("the page's navigation library is not loaded");

    const NavBuildInput input = PrepareNavBuildInput(geometry);
    const bool empty = input.chunks.empty();
    int tilesX = 1, tilesY = 1;
    if (!empty) {
        // Recast's grid size (rcCalcGridSize): cells rounded to the nearest whole one.
        const int cellsX = static_cast<int>((input.boundsMax.x - input.boundsMin.x) / _settings.cellSize + 0.5f);
        const int cellsY = static_cast<int>((input.boundsMax.z - input.boundsMin.z) / _settings.cellSize + 0.5f);
        tilesX = std::max((cellsX + _settings.tileSize - 1) / _settings.tileSize, 1);
        tilesY = std::max((cellsY + _settings.tileSize - 1) / _settings.tileSize, 1);
    }
    const long long tileCount = static_cast<long long>(tilesX) * tilesY;
    const long long tileLimit = std::min<long long>(_settings.maxTiles, 1LL << kMaxTileBits);
    if (tileCount > tileLimit)
        return failure("the walkable area spans " + std::to_string(tileCount) + " tiles, more than " +
                       std::to_string(tileLimit) + "; check for a stray floor far away or raise the cell size");

    const int tileBits = Log2(NextPow2(static_cast<unsigned int>(tileCount)));
    NavBridgeMesh built = NavBridge::BuildMesh(Flatten(input, _settings, tilesX, tilesY, tileBits));
    if (built.id == 0) return failure(built.error);

    auto data = std::make_unique<NavMeshData>();
    data->_mesh.reset(new dtNavMesh(built.id));
    data->_islandByTile = std::move(built.islandByTile);
    data->_tileCount = built.tiles;
    data->_polygonCount = built.polygons;
    data->_islandCount = built.islands;
    data->_boundsMin = empty ? glm::vec3{0.0f} : input.boundsMin;
    data->_boundsMax = empty ? glm::vec3{0.0f} : input.boundsMax;
    return data;
}
