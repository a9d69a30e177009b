/*
 * Runs the Recast pipeline for one tile and packs the outcome as Detour tile data. Triangles are
 * rasterised into a heightfield, filtered, compacted, cut by obstacles and eroded, then grouped
 * into regions, traced as contours and turned into polygons with a height detail mesh. Each stage
 * reads what the one before it left, so their order is fixed. A result with neither data nor an
 * error means that the tile has nothing to walk on, which is not a failure.
 */
#include "engine/navigation/NavTileBuilder.h"

#include "engine/core/Log.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Recast reports its own errors through the context; they go to our log with the tile.
class RecastLog : public rcContext {
public:
    RecastLog() : rcContext(true) {}

protected:
    void doLog(const rcLogCategory category, const char* message, const int length) override {
        if (category != RC_LOG_ERROR) return;
        // The length is clamped before the cast, since a negative one would become a huge size.
        Debug::LogError("Recast: {}", std::string_view(message, static_cast<size_t>(std::max(length, 0))));
    }
};

// Recast's objects come from its own allocator and must go back through the matching free
// function, not delete. These deleters let a unique_ptr do that on each early return.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Polygons of the walkable area carry this flag; the crowd's default filter accepts any set flag.
constexpr unsigned short kWalkFlag = 1;

} // namespace

NavTileResult BuildNavTile(const NavBuildInput& input, const NavMeshSettings& s, int tileX, int tileY) {
    NavTileResult result;
    RecastLog context;
    // Only the last step fills in data, so a result returned from here carries the error and a
    // null pointer.
    const auto fail = [&](const char* step) {
        result.error =
            std::string(step) + " failed in tile (" + std::to_string(tileX) + ", " + std::to_string(tileY) + ")";
        return result;
    };

    const NavVoxelConfig voxels = VoxelConfigOf(s);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = voxels.walkableHeight;
    cfg.walkableClimb = voxels.walkableClimb;
    cfg.walkableRadius = voxels.walkableRadius;
    cfg.maxEdgeLen = voxels.maxEdgeLength;
    cfg.maxSimplificationError = s.edgeMaxError;
    cfg.minRegionArea = voxels.minRegionArea;
    cfg.mergeRegionArea = voxels.mergeRegionArea;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    cfg.borderSize = voxels.borderSize;
    // The border is added on both sides so that erosion and regions near the tile's edge see the
    // neighbouring ground. With 64 voxels per tile and a border of 5, the grid is 74 wide.
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = voxels.detailSampleDistance;
    cfg.detailSampleMaxError = voxels.detailSampleMaxError;

    const NavTileBox box = NavTileBounds(input, s, tileX, tileY);
    cfg.bmin[0] = box.min.x;
    cfg.bmin[1] = box.min.y;
    cfg.bmin[2] = box.min.z;
    cfg.bmax[0] = box.max.x;
    cfg.bmax[1] = box.max.y;
    cfg.bmax[2] = box.max.z;

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&context, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("rcCreateHeightfield");

    bool anyTriangle = false;
    std::vector<unsigned char> areas;
    for (const NavTriangleChunk& chunk : input.chunks) {
        if (!NavReaches(chunk, box)) continue;
        const int vertexCount = static_cast<int>(chunk.vertices.size() / 3);
        const int triangleCount = static_cast<int>(chunk.triangles.size() / 3);
        // Reset for each chunk, because rcMarkWalkableTriangles only marks the triangles that are
        // flat enough and leaves the other entries alone. Steeper ones are still rasterised as
        // null area, so they block without being walkable.
        areas.assign(static_cast<size_t>(triangleCount), RC_NULL_AREA);
        rcMarkWalkableTriangles(&context, cfg.walkableSlopeAngle, chunk.vertices.data(), vertexCount,
                                chunk.triangles.data(), triangleCount, areas.data());
        if (!rcRasterizeTriangles(&context, chunk.vertices.data(), vertexCount, chunk.triangles.data(), areas.data(),
                                  triangleCount, *solid, cfg.walkableClimb))
            return fail("rcRasterizeTriangles");
        anyTriangle = true;
    }
    // Nothing reached the tile, so it stays empty and the remaining stages are skipped.
    if (!anyTriangle) return result;

    // The low-hanging filter makes small steps walkable again and would undo the ledge filter's
    // work if it ran after it. The last filter drops floors without headroom for the agent.
    rcFilterLowHangingWalkableObstacles(&context, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&context, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&context, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&context, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("rcBuildCompactHeightfield");
    // The compact form replaces the solid one from here on, so its memory is released before the
    // later stages allocate theirs.
    solid.reset();

    // Obstacles carve before erosion, so agents keep their radius from walls and furniture
    // too; the band below an obstacle is cut as well, since an agent's head would hit it.
    for (const NavObstacleFootprint& obstacle : input.obstacles) {
        if (!NavReaches(obstacle, box)) continue;
        // The outline holds three floats per vertex. For an obstacle whose underside is at 3 m and
        // an agent 2 m tall, floors from 1 m up to the obstacle's top are cut, while a floor at 0
        // m stays.
        rcMarkConvexPolyArea(&context, obstacle.outline.data(), static_cast<int>(obstacle.outline.size() / 3),
                             obstacle.minY - s.agentHeight, obstacle.maxY, RC_NULL_AREA, *chf);
    }

    if (!rcErodeWalkableArea(&context, cfg.walkableRadius, *chf)) return fail("rcErodeWalkableArea");
    // Only watershed needs the distance field. Layer regions take no merge area, so
    // regionMergeArea has no effect with that partition.
    switch (s.partition) {
    case NavPartition::Watershed:
        if (!rcBuildDistanceField(&context, *chf)) return fail("rcBuildDistanceField");
        if (!rcBuildRegions(&context, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
            return fail("rcBuildRegions");
        break;
    case NavPartition::Layers:
        if (!rcBuildLayerRegions(&context, *chf, cfg.borderSize, cfg.minRegionArea)) return fail("rcBuildLayerRegions");
        break;
    case NavPartition::Monotone:
        if (!rcBuildRegionsMonotone(&context, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
            return fail("rcBuildRegionsMonotone");
        break;
    }

    std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&context, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return fail("rcBuildContours");
    // The floor can vanish entirely through filtering, carving, erosion or the minimum region
    // size, which leaves an empty tile and not an error.
    if (contours->nconts == 0) return result;

    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&context, *contours, cfg.maxVertsPerPoly, *polys)) return fail("rcBuildPolyMesh");
    // The detail mesh samples its heights from the compact heightfield, so that has to live until
    // this step is done.
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&context, *polys, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return fail("rcBuildPolyMeshDetail");
    if (polys->npolys == 0) return result;
    // Vertex indices are 16 bits wide and 0xffff is Recast's mark for an unused one, so a tile
    // must stay below that count.
    if (polys->nverts >= 0xffff) return fail("vertex count check");

    // A polygon left with flag 0 would be refused by Detour's default filter, whatever flags it
    // includes.
    for (int i = 0; i < polys->npolys; ++i) polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    // These pointers borrow from polys and detail. dtCreateNavMeshData copies what it needs into
    // its own block, so both can be freed on return.
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour wants these three in metres, unlike the voxel counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    params.tileX = tileX;
    params.tileY = tileY;
    params.tileLayer = 0;
    // The polygon mesh's bounds no longer include the border, so they are used instead of those in
    // cfg.
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    // On success the block passes to the caller with the result, and it has to be released with
    // dtFree unless a dtNavMesh takes it over.
    if (!dtCreateNavMeshData(&params, &result.data, &result.size)) return fail("dtCreateNavMeshData");
    return result;
}
