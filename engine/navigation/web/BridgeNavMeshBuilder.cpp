/*
 * Turns navigation geometry into a mesh that lives in the page's library, leaving only an id and
 * some tables on this side. Build checks and prepares the geometry, plans the tiles, packs
 * everything into flat arrays through Flatten and makes one bridge call, then moves the answer
 * into a NavMeshData. The previous mesh matters twice: it decides which tiles are kept, and its id
 * tells the bridge where to take them from. IslandOf later reads the returned island table without
 * calling the bridge.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include "engine/core/Log.h"
#include "engine/navigation/NavBuildInput.h"
#include "engine/navigation/web/BridgeNavMesh.h"
#include "engine/navigation/web/NavBridge.h"

#include <algorithm>
#include <cmath>

// The browser's NavMeshBuilder and NavMeshData: the shared checks, input and grid
// (NavBuildInput.cpp) and the desktop's Recast settings (NavTileBuilder.cpp), with the Recast
// steps run by the page's library through the bridge and the finished mesh kept there.

dtNavMesh::~dtNavMesh() { NavBridge::DestroyMesh(_bridgeId); }

NavMeshData::NavMeshData() = default;
NavMeshData::~NavMeshData() = default;

// The delete runs the dtNavMesh destructor above, which destroys the bridge's mesh, so it has to
// stand where the class is complete.
void NavMeshData::MeshDeleter::operator()(dtNavMesh* mesh) const { delete mesh; }

namespace {
// Rounds down: 8 gives 3, 9 also gives 3, and both 0 and 1 give 0.
int Log2(unsigned int v) {
    int bits = 0;
    while (v > 1) v >>= 1, ++bits;
    return bits;
}

// The flat arrays the bridge reads, with Recast's configuration worked out as the desktop does.
NavBridgeBuildInput Flatten(const NavBuildInput& input, const NavMeshSettings& s, const NavTileGrid& grid) {
    NavBridgeBuildInput out;
    std::vector<float>& c = out.config;
    c.assign(kCfgCount, 0.0f);
    const NavVoxelConfig voxels = VoxelConfigOf(s);
    c[kCfgCellSize] = s.cellSize;
    c[kCfgCellHeight] = s.cellHeight;
    c[kCfgSlope] = s.agentMaxSlope;
    c[kCfgWalkableHeight] = static_cast<float>(voxels.walkableHeight);
    c[kCfgWalkableClimb] = static_cast<float>(voxels.walkableClimb);
    c[kCfgWalkableRadius] = static_cast<float>(voxels.walkableRadius);
    c[kCfgMaxEdgeLength] = static_cast<float>(voxels.maxEdgeLength);
    c[kCfgMaxSimplificationError] = s.edgeMaxError;
    c[kCfgMinRegionArea] = static_cast<float>(voxels.minRegionArea);
    c[kCfgMergeRegionArea] = static_cast<float>(voxels.mergeRegionArea);
    c[kCfgTileSize] = static_cast<float>(s.tileSize);
    c[kCfgBorderSize] = static_cast<float>(voxels.borderSize);
    c[kCfgDetailSampleDistance] = voxels.detailSampleDistance;
    c[kCfgDetailSampleMaxError] = voxels.detailSampleMaxError;
    c[kCfgPartition] = static_cast<float>(static_cast<int>(s.partition));
    c[kCfgAgentHeight] = s.agentHeight;
    c[kCfgAgentRadius] = s.agentRadius;
    c[kCfgAgentMaxClimb] = s.agentMaxClimb;
    const bool empty = input.chunks.empty();
    // Tiles are named by their world index (NavTileGrid), so x and z start at the world's origin.
    const NavTileBox box = empty ? NavTileBox{} : NavTileBounds(input, s, grid.firstTileX, grid.firstTileY);
    c[kCfgOriginX] = 0.0f;
    c[kCfgOriginY] = box.min.y;
    c[kCfgOriginZ] = 0.0f;
    c[kCfgTopY] = box.max.y;
    c[kCfgFirstTileX] = static_cast<float>(grid.firstTileX);
    c[kCfgFirstTileY] = static_cast<float>(grid.firstTileY);
    c[kCfgTilesX] = static_cast<float>(grid.tilesX);
    c[kCfgTilesY] = static_cast<float>(grid.tilesY);
    // Tiles and polygons share a fixed number of reference bits, so each bit given to tiles halves
    // the polygons a tile may hold; 3 tile bits allow 8 tiles.
    c[kCfgMaxTiles] = static_cast<float>(1 << grid.tileBits);
    c[kCfgMaxPolys] = static_cast<float>(1 << (kNavTileAndPolyBits - grid.tileBits));
    c[kCfgEmpty] = empty ? 1.0f : 0.0f;

    for (const NavTriangleChunk& chunk : input.chunks) {
        // Four integers per chunk: first vertex, vertex count, first triangle, triangle count.
        // They must be taken before the chunk is appended, while the array sizes are still its
        // offsets. After a first chunk of 4 vertices and 2 triangles, the second starts at 4 and
        // 2.
        out.chunkRanges.insert(out.chunkRanges.end(),
                               {static_cast<int>(out.vertices.size() / 3), static_cast<int>(chunk.vertices.size() / 3),
                                static_cast<int>(out.triangles.size() / 3),
                                static_cast<int>(chunk.triangles.size() / 3)});
        out.vertices.insert(out.vertices.end(), chunk.vertices.begin(), chunk.vertices.end());
        out.triangles.insert(out.triangles.end(), chunk.triangles.begin(), chunk.triangles.end());
        out.chunkBounds.insert(out.chunkBounds.end(), {chunk.boundsMin.x, chunk.boundsMin.y, chunk.boundsMin.z,
                                                       chunk.boundsMax.x, chunk.boundsMax.y, chunk.boundsMax.z});
    }
    // Records vary in length: seven numbers, then the outline at three floats a point. The leading
    // point count is what locates the next record; 4 points make 19 floats.
    for (const NavObstacleFootprint& o : input.obstacles) {
        // The band below an obstacle is cut as well, since an agent's head would hit it.
        out.obstacles.insert(out.obstacles.end(), {static_cast<float>(o.outline.size() / 3), o.minY - s.agentHeight,
                                                   o.maxY, o.boundsMin.x, o.boundsMin.y, o.boundsMax.x, o.boundsMax.y});
        out.obstacles.insert(out.obstacles.end(), o.outline.begin(), o.outline.end());
    }
    return out;
}

} // namespace

int NavMeshData::IslandOf(unsigned long long polygonRef) const {
    if (!_mesh || polygonRef == 0 || _islandByTile.empty()) return 0;
    // Detour's 32-bit reference: salt, then tile slot, then polygon index in the low bits.
    const int tileBits = Log2(static_cast<unsigned int>(_islandByTile.size()));
    // The split must match the one the mesh was built with. With 8 table entries the tile takes 3
    // bits, and the polygon index gets the rest below it.
    const int polyBits = kNavTileAndPolyBits - tileBits;
    const unsigned long long polyIndex = polygonRef & ((1ULL << polyBits) - 1);
    // The mask drops the salt, which is not compared with anything here.
    const unsigned long long tileIndex = (polygonRef >> polyBits) & ((1ULL << tileBits) - 1);
    if (tileIndex >= _islandByTile.size() || polyIndex >= _islandByTile[static_cast<size_t>(tileIndex)].size()) return 0;
    return _islandByTile[static_cast<size_t>(tileIndex)][static_cast<size_t>(polyIndex)];
}

std::unique_ptr<NavMeshData> NavMeshBuilder::Build(const NavMeshGeometry& geometry,
                                                   const NavMeshData* previous) const {
    const auto failure = [](const std::string& reason) {
        Debug::LogError("Nav mesh build failed: {}", reason);
        return std::unique_ptr<NavMeshData>();
    };
    if (std::string problem = Validate(geometry); !problem.empty()) return failure(problem);
    if (!NavBridge::Available()) return failure("the page's navigation library is not loaded");

    const NavBuildInput input = PrepareNavBuildInput(geometry, _settings.obstacleMargin);
    const bool empty = input.chunks.empty();
    const NavTileGrid grid = PlanNavTileGrid(input, _settings);
    if (!grid.error.empty()) return failure(grid.error);
    NavBridgeBuildInput flat = Flatten(input, _settings, grid);
    // The tiles whose input is unchanged are taken from the previous mesh by the page.
    std::vector<NavMeshData::BuiltTile> tiles;
    // Tiles and keep flags are filled in plan order, one each per plan, so the same index names
    // the same tile in both.
    for (const NavTilePlan& plan : PlanNavTiles(input, _settings, grid, previous)) {
        NavMeshData::BuiltTile& tile = tiles.emplace_back();
        tile.x = plan.x;
        tile.y = plan.y;
        tile.key = plan.key;
        flat.keep.push_back(plan.kept ? 1 : 0);
    }
    // Mesh ids are never 0, so 0 can stand for having no previous mesh.
    flat.previousMesh = previous && previous->Mesh() ? previous->Mesh()->BridgeId() : 0;
    NavBridgeMesh built = NavBridge::BuildMesh(flat);
    if (built.id == 0) return failure(built.error);

    // Polygon data is matched to tiles by index, stopping at the shorter list.
    for (size_t t = 0; t < tiles.size() && t < built.tilePolygons.size(); ++t) tiles[t].polygons = built.tilePolygons[t];
    auto data = std::make_unique<NavMeshData>();
    data->_tiles = std::move(tiles);
    data->_rebuiltTiles = built.rebuiltTiles;
    // From here the result owns the bridge's mesh and destroys it when it goes, so the id must not
    // be wrapped in a second handle.
    data->_mesh.reset(new dtNavMesh(built.id));
    data->_islandByTile = std::move(built.islandByTile);
    data->_tileCount = built.tiles;
    data->_polygonCount = built.polygons;
    data->_islandCount = built.islands;
    // Geometry without triangle chunks can still yield a mesh, with its bounds collapsed to the
    // origin.
    data->_boundsMin = empty ? glm::vec3{0.0f} : input.boundsMin;
    data->_boundsMax = empty ? glm::vec3{0.0f} : input.boundsMax;
    return data;
}
