/*
 * Turns walkable boxes and meshes into triangle chunks and obstacle boxes into flat outlines, then
 * cuts the ground into tiles and decides which of them can be taken over from an earlier mesh.
 * Validate should pass first, since the later steps do not check the geometry again. The prepared
 * input and the settings then feed the grid, the tile boxes and the tile keys, and PlanNavTiles
 * brings these together. One reach test picks the pieces that count for a tile, so a change
 * elsewhere leaves its key alone unless it alters the height range of the whole build.
 */
#include "engine/navigation/NavBuildInput.h"

#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshData.h"

#include <algorithm>
#include <cmath>

// The half of a mesh build that needs no Recast: the checks, the triangles and obstacle
// footprints, and the tile grid, the same for the desktop's Recast and the page's.

namespace {

// Beyond this many tiles a reference has too few bits left for a tile's polygons.
constexpr int kMaxTileBits = 14;

// False for NaN as well as for infinities.
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Returns an empty string for a usable box, otherwise the message. The rotation need not have unit
// length, but a zero quaternion describes no rotation and is refused. NaN fails too, as
// comparisons with it are false.
std::string CheckBox(const NavBox& box, const char* kind, size_t index) {
    const glm::vec4 q{box.rotation.x, box.rotation.y, box.rotation.z, box.rotation.w};
    const bool ok = Finite(box.center) && Finite(box.halfExtents) && std::isfinite(glm::length(q)) &&
                    glm::length(q) > 0.0f && box.halfExtents.x > 0.0f && box.halfExtents.y > 0.0f &&
                    box.halfExtents.z > 0.0f;
    if (ok) return {};
    return std::string(kind) + " box " + std::to_string(index) +
           " needs a finite centre and rotation and half extents above zero";
}

// The face table depends on Corners() returning its points in the bit order given below; another
// order would build wrong faces without any error.
void AppendBoxTriangles(const NavBox& box, NavTriangleChunk& chunk) {
    const std::vector<glm::vec3> corners = box.Corners();
    // Quads by corner bit pattern (+x = 1, +y = 2, +z = 4) with the face's outward axis.
    struct Face {
        int a, b, c, d;
        glm::vec3 outward;
    };
    // Each row walks round the rim of its face, so a fan from the first corner splits it cleanly
    // in two. The rows do not share one winding; the normal test below settles that.
    const Face faces[6] = {{2, 3, 7, 6, {0, 1, 0}},  {0, 1, 5, 4, {0, -1, 0}}, {1, 3, 7, 5, {1, 0, 0}},
                           {0, 2, 6, 4, {-1, 0, 0}}, {4, 5, 7, 6, {0, 0, 1}},  {0, 1, 3, 2, {0, 0, -1}}};
    // Indices are offset by the vertices already in the chunk, three floats to a vertex.
    const int base = static_cast<int>(chunk.vertices.size() / 3);
    for (const glm::vec3& c : corners) chunk.vertices.insert(chunk.vertices.end(), {c.x, c.y, c.z});
    for (const Face& face : faces) {
        const glm::vec3 outward = box.rotation * face.outward;
        const int quad[4] = {face.a, face.b, face.c, face.d};
        // The halves are a, b, c and a, c, d: the top face 2, 3, 7, 6 gives 2, 3, 7 and 2, 7, 6.
        for (int half = 0; half < 2; ++half) {
            int i0 = quad[0], i1 = quad[1 + half], i2 = quad[2 + half];
            // Recast takes the normal as (v1 - v0) x (v2 - v0) and wants it outward.
            const auto corner = [&](int i) { return corners[static_cast<size_t>(i)]; };
            const glm::vec3 n = glm::cross(corner(i1) - corner(i0), corner(i2) - corner(i0));
            // For an unrotated box the top half 2, 3, 7 has its normal pointing down, so it is
            // stored as 2, 7, 3. Wound the wrong way, a floor would look like a ceiling to the
            // slope test and not be walkable.
            if (glm::dot(n, outward) < 0.0f) std::swap(i1, i2);
            chunk.triangles.insert(chunk.triangles.end(), {base + i0, base + i1, base + i2});
        }
    }
}

// Starts from inverted infinite bounds so the first vertex sets both ends. A chunk without
// vertices stays inverted, which makes it reach no tile and leaves the total bounds unchanged.
void FinishBounds(NavTriangleChunk& chunk) {
    chunk.boundsMin = glm::vec3{INFINITY};
    chunk.boundsMax = glm::vec3{-INFINITY};
    for (size_t i = 0; i + 2 < chunk.vertices.size(); i += 3) {
        const glm::vec3 v{chunk.vertices[i], chunk.vertices[i + 1], chunk.vertices[i + 2]};
        chunk.boundsMin = glm::min(chunk.boundsMin, v);
        chunk.boundsMax = glm::max(chunk.boundsMax, v);
    }
}

// Moves each edge of a counter-clockwise convex outline `margin` outwards; corners are
// mitred, so a box's outline stays a box (a sharp corner's mitre is capped at 4 x margin).
std::vector<glm::vec3> Grown(const std::vector<glm::vec3>& hull, float margin) {
    const size_t n = hull.size();
    // Fewer than three points enclose no area and have no outer side to grow towards.
    if (margin <= 0.0f || n < 3) return hull;
    const auto outward = [&](size_t from) {
        const glm::vec3& a = hull[from];
        const glm::vec3& b = hull[(from + 1) % n];
        const glm::vec2 d{b.x - a.x, b.z - a.z};
        const float length = glm::length(d);
        // Turns the edge direction a quarter turn away from the inside: an edge along +x gives (0,
        // -1), with the interior at +z. An edge of almost no length gives zero instead of dividing
        // by it.
        return length > 1e-6f ? glm::vec2{d.y, -d.x} / length : glm::vec2{0.0f};
    };
    std::vector<glm::vec3> grown(n);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 before = outward((i + n - 1) % n), after = outward(i);
        // Dividing by 1 + cos of the angle between the normals moves both edges by exactly the
        // margin. At a square corner the dot is 0, so a margin of 0.2 shifts the corner 0.2 along
        // each normal; on a straight line it is 1 and the doubled normal is halved. At the floor
        // of 0.125 the summed normals are 0.5 long, and 0.5 / 0.125 gives the cap of 4.
        const float meet = std::max(1.0f + glm::dot(before, after), 0.125f);
        const glm::vec2 shift = (before + after) / meet * margin;
        grown[i] = hull[i] + glm::vec3{shift.x, 0.0f, shift.y};
    }
    return grown;
}

// Convex hull of the corners seen from above, counter-clockwise (monotone chain), grown by margin.
NavObstacleFootprint Footprint(const NavBox& box, float margin) {
    std::vector<glm::vec3> corners = box.Corners();
    NavObstacleFootprint footprint;
    footprint.minY = INFINITY;
    footprint.maxY = -INFINITY;
    for (const glm::vec3& c : corners) {
        footprint.minY = std::min(footprint.minY, c.y);
        footprint.maxY = std::max(footprint.maxY, c.y);
    }
    // The chain needs its points ordered by x, then z. The second key also puts corners that lie
    // above one another side by side, where the turn test drops the duplicate.
    std::sort(corners.begin(), corners.end(),
              [](const glm::vec3& a, const glm::vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    // Above zero when o, a, b turn counter-clockwise in (x, z); zero for points in line or
    // coinciding, which both passes remove.
    const auto cross = [](const glm::vec3& o, const glm::vec3& a, const glm::vec3& b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    // Room for both passes before any point is dropped for good.
    std::vector<glm::vec3> hull(2 * corners.size());
    size_t k = 0;
    for (const glm::vec3& corner : corners) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], corner) <= 0.0f) --k;
        hull[k++] = corner;
    }
    // The way back starts at the last corner but one, as the last is already in the hull. The
    // limit `lower` keeps this pass from removing points of the first one.
    for (size_t i = corners.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], corners[i - 1]) <= 0.0f) --k;
        hull[k++] = corners[i - 1];
    }
    // The way back ends on the starting corner, so the last point repeats the first and is cut
    // off. An upright box goes from eight corners to four points.
    hull.resize(k > 0 ? k - 1 : 0);
    // Growing comes before the bounds are taken, so a tile touched only by the margin still counts
    // as reached.
    hull = Grown(hull, margin);
    footprint.boundsMin = glm::vec2{INFINITY};
    footprint.boundsMax = glm::vec2{-INFINITY};
    for (const glm::vec3& p : hull) {
        footprint.outline.insert(footprint.outline.end(), {p.x, footprint.minY, p.z});
        footprint.boundsMin = glm::min(footprint.boundsMin, glm::vec2{p.x, p.z});
        footprint.boundsMax = glm::max(footprint.boundsMax, glm::vec2{p.x, p.z});
    }
    return footprint;
}

} // namespace

// Returns the first problem found, or an empty string when the build can go ahead. The conditions
// are written as a negated "all good" so that a NaN setting fails as well.
std::string NavMeshBuilder::Validate(const NavMeshGeometry& geometry) const {
    const NavMeshSettings& s = _settings;
    if (!(s.cellSize > 0.0f && s.cellHeight > 0.0f && s.agentRadius >= 0.0f && s.agentHeight > 0.0f &&
          s.agentMaxClimb >= 0.0f && s.tileSize >= 16 && s.maxTiles > 0 && s.obstacleMargin >= 0.0f))
        return "settings need a positive cell size, cell height and agent height, tiles of at least 16 cells and "
               "an obstacle margin of 0 or more";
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
        // PrepareNavBuildInput copies the indices unchanged, so this is where a bad one has to be
        // stopped.
        for (int index : mesh.indices)
            if (index < 0 || static_cast<size_t>(index) >= mesh.vertices.size())
                return "walkable mesh " + std::to_string(m) + " has a triangle index out of range";
    }
    return {};
}

// Each box or mesh gets its own chunk, which lets a tile pick up only the pieces near it.
// Obstacles do not widen the overall bounds, so one standing beyond the floor adds no tiles.
NavBuildInput PrepareNavBuildInput(const NavMeshGeometry& geometry, float obstacleMargin) {
    NavBuildInput input;
    for (const NavBox& box : geometry.walkableBoxes) {
        NavTriangleChunk chunk;
        AppendBoxTriangles(box, chunk);
        FinishBounds(chunk);
        input.chunks.push_back(std::move(chunk));
    }
    for (const NavTriangleMesh& mesh : geometry.walkableMeshes) {
        // Vertices without triangles would otherwise stretch the walkable area over ground that
        // has no floor.
        if (mesh.indices.empty()) continue;
        NavTriangleChunk chunk;
        for (const glm::vec3& v : mesh.vertices) chunk.vertices.insert(chunk.vertices.end(), {v.x, v.y, v.z});
        chunk.triangles = mesh.indices;
        FinishBounds(chunk);
        input.chunks.push_back(std::move(chunk));
    }
    for (const NavBox& box : geometry.obstacleBoxes) input.obstacles.push_back(Footprint(box, obstacleMargin));

    // With no chunks these bounds stay infinite and inverted, so the grid and tile planning test
    // for an empty input before relying on them.
    input.boundsMin = glm::vec3{INFINITY};
    input.boundsMax = glm::vec3{-INFINITY};
    for (const NavTriangleChunk& chunk : input.chunks) {
        input.boundsMin = glm::min(input.boundsMin, chunk.boundsMin);
        input.boundsMax = glm::max(input.boundsMax, chunk.boundsMax);
    }
    return input;
}

// On failure the grid comes back with its error set, and its other fields are not fit for a build.
NavTileGrid PlanNavTileGrid(const NavBuildInput& input, const NavMeshSettings& s) {
    NavTileGrid grid;
    long long tileCount = 1;
    if (!input.chunks.empty()) {
        // With 64 cells of 0.25 m a tile is 16 m wide, so a floor from x = -5 to 20 covers tiles
        // -1 to 1, three columns. Floor, unlike a cast, also rounds negative positions down.
        const double tileWorld = static_cast<double>(s.tileSize) * static_cast<double>(s.cellSize);
        const double x0 = std::floor(static_cast<double>(input.boundsMin.x) / tileWorld);
        const double x1 = std::floor(static_cast<double>(input.boundsMax.x) / tileWorld);
        const double y0 = std::floor(static_cast<double>(input.boundsMin.z) / tileWorld);
        const double y1 = std::floor(static_cast<double>(input.boundsMax.z) / tileWorld);
        // Tile indices are ints in Detour; a floor this far out is a mistake in the scene.
        constexpr double kFarthestTile = 1.0e6;
        // Tested while the values are still doubles, since casting one that does not fit an int is
        // undefined. It also keeps the tile count below well inside a long long.
        if (std::max({std::abs(x0), std::abs(x1), std::abs(y0), std::abs(y1)}) > kFarthestTile) {
            grid.error = "the walkable area reaches more than a million tiles from the world's origin; check for a "
                         "stray floor far away";
            return grid;
        }
        const double count = (x1 - x0 + 1.0) * (y1 - y0 + 1.0);
        tileCount = static_cast<long long>(count);
        grid.firstTileX = static_cast<int>(x0);
        grid.firstTileY = static_cast<int>(y0);
        grid.tilesX = static_cast<int>(x1 - x0 + 1.0);
        grid.tilesY = static_cast<int>(y1 - y0 + 1.0);
    }
    // Whatever the settings ask for, 1 << 14 = 16384 tiles is the ceiling, which leaves at least
    // 22 - 14 = 8 bits for polygons.
    const long long tileLimit = std::min<long long>(s.maxTiles, 1LL << kMaxTileBits);
    if (tileCount > tileLimit) {
        grid.error = "the walkable area spans " + std::to_string(tileCount) + " tiles, more than " +
                     std::to_string(tileLimit) + "; check for a stray floor far away or raise the cell size";
        return grid;
    }
    // Enough bits for the tile count rounded up to a power of two.
    while ((1LL << grid.tileBits) < tileCount) ++grid.tileBits;
    return grid;
}

// With 64 cells of 0.25 m and a radius of 0.3 m the border is 5 cells, so tile 0 reads x from
// -1.25 to 17.25. The height comes from the whole build, so a new highest or lowest floor changes
// the box, and with it the key, of every tile.
NavTileBox NavTileBounds(const NavBuildInput& input, const NavMeshSettings& s, int tileX, int tileY) {
    const float tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
    const float border = static_cast<float>(VoxelConfigOf(s).borderSize) * s.cellSize;
    NavTileBox box;
    box.min.x = static_cast<float>(tileX) * tileWorld - border;
    box.min.y = input.boundsMin.y;
    box.min.z = static_cast<float>(tileY) * tileWorld - border;
    box.max.x = static_cast<float>(tileX + 1) * tileWorld + border;
    // Room above the highest floor so its top face and the agent's head fit in the raster.
    box.max.y = input.boundsMax.y + s.agentHeight;
    box.max.z = static_cast<float>(tileY + 1) * tileWorld + border;
    return box;
}

// Compares x and z only, as the box already spans the full height. Pieces that merely touch the
// edge count as reaching.
bool NavReaches(const NavTriangleChunk& chunk, const NavTileBox& box) {
    return !(chunk.boundsMax.x < box.min.x || chunk.boundsMin.x > box.max.x || chunk.boundsMax.z < box.min.z ||
             chunk.boundsMin.z > box.max.z);
}

// The obstacle's bounds are flat, so their y is compared with the box's z. Nine floats are three
// points; a smaller outline has no area and is ignored.
bool NavReaches(const NavObstacleFootprint& obstacle, const NavTileBox& box) {
    return !(obstacle.boundsMax.x < box.min.x || obstacle.boundsMin.x > box.max.x || obstacle.boundsMax.y < box.min.z ||
             obstacle.boundsMin.y > box.max.z || obstacle.outline.size() < 9);
}

namespace {
// FNV-1a over the bits of each value, 64 bits: a key collision would need two different
// tiles of one level to agree on every bit, which is not a worry at a few hundred tiles.
class KeyHash {
public:
    // The running value carries over from call to call, so the same data added in another order
    // gives another key.
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) _h = (_h ^ p[i]) * 1099511628211ULL;
    }
    void Add(float v) { Bytes(&v, sizeof v); }
    void Add(int v) { Bytes(&v, sizeof v); }
    // The length goes in first so that values cannot slide between neighbouring lists: {1}, {2, 3}
    // and {1, 2}, {3} hash differently.
    void Add(const std::vector<float>& v) {
        Add(static_cast<int>(v.size()));
        Bytes(v.data(), v.size() * sizeof(float));
    }
    void Add(const std::vector<int>& v) {
        Add(static_cast<int>(v.size()));
        Bytes(v.data(), v.size() * sizeof(int));
    }
    [[nodiscard]] std::uint64_t Value() const { return _h; }

private:
    std::uint64_t _h = 14695981039346656037ULL;
};
} // namespace

// Any new setting that affects a tile's result must be added here, or a rebuild would keep tiles
// made with its old value.
std::uint64_t NavTileKey(const NavBuildInput& input, const NavMeshSettings& s, int tileX, int tileY) {
    KeyHash h;
    for (float v : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
                    s.regionMinArea, s.regionMergeArea, s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance,
                    s.detailSampleMaxError, s.obstacleMargin})
        h.Add(v);
    h.Add(s.tileSize);
    h.Add(static_cast<int>(s.partition));
    h.Add(tileX);
    h.Add(tileY);
    const NavTileBox box = NavTileBounds(input, s, tileX, tileY);
    for (float v : {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z}) h.Add(v);
    // A separator between the two lists, so a chunk cannot pass for an obstacle.
    for (const NavTriangleChunk& chunk : input.chunks) {
        // Skipping distant pieces is what lets a tile keep its key when the floor changes
        // somewhere else.
        if (!NavReaches(chunk, box)) continue;
        h.Add(chunk.vertices);
        h.Add(chunk.triangles);
    }
    // A list's size is never negative, so -1 cannot be taken for the start of another chunk.
    h.Add(-1);
    for (const NavObstacleFootprint& o : input.obstacles) {
        if (!NavReaches(o, box)) continue;
        h.Add(o.outline);
        h.Add(o.minY);
        h.Add(o.maxY);
    }
    return h.Value();
}

// The grid must be planned from this same input and carry no error, which is not checked here. The
// `kept` pointers lead into the previous mesh, so it must stay alive and unchanged while the plan
// is used.
std::vector<NavTilePlan> PlanNavTiles(const NavBuildInput& input, const NavMeshSettings& settings,
                                     const NavTileGrid& grid, const NavMeshData* previous) {
    std::vector<NavTilePlan> plan;
    // An empty input still has a 1 x 1 grid, which would otherwise yield one tile with nothing in
    // it.
    if (input.chunks.empty()) return plan;
    plan.reserve(static_cast<size_t>(grid.tilesX) * static_cast<size_t>(grid.tilesY));
    for (int y = grid.firstTileY; y < grid.firstTileY + grid.tilesY; ++y)
        for (int x = grid.firstTileX; x < grid.firstTileX + grid.tilesX; ++x) {
            NavTilePlan& tile = plan.emplace_back();
            tile.x = x;
            tile.y = y;
            tile.key = NavTileKey(input, settings, x, y);
            // The same place is not enough: a tile is kept only if its key matches too, and null
            // means it has to be built.
            const NavMeshData::BuiltTile* kept = previous ? previous->FindTile(x, y) : nullptr;
            tile.kept = kept && kept->key == tile.key ? kept : nullptr;
        }
    return plan;
}

// A binary search, so `_tiles` must stay sorted by y, then x, the order in which PlanNavTiles
// lists them. The pointer is valid only as long as that list is not changed.
const NavMeshData::BuiltTile* NavMeshData::FindTile(int tileX, int tileY) const {
    const auto before = [](const BuiltTile& t, std::pair<int, int> at) {
        return t.y != at.second ? t.y < at.second : t.x < at.first;
    };
    const auto it = std::lower_bound(_tiles.begin(), _tiles.end(), std::pair{tileX, tileY}, before);
    // The search stops at the first tile not before the wanted one, which may be a different tile,
    // so both coordinates are compared.
    return it != _tiles.end() && it->x == tileX && it->y == tileY ? &*it : nullptr;
}

// Zero stands both for a tile that is not there and for one without polygons.
int NavMeshData::TilePolygonCount(int tileX, int tileY) const {
    const BuiltTile* tile = FindTile(tileX, tileY);
    return tile ? tile->polygons : 0;
}

NavVoxelConfig VoxelConfigOf(const NavMeshSettings& s) {
    NavVoxelConfig v;
    const float cellArea = s.cellSize * s.cellSize;
    v.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    v.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    v.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    v.maxEdgeLength = static_cast<int>(s.edgeMaxLength / s.cellSize);
    // Areas are divided by the area of a cell, not its width: 2.0 with 0.25 m cells gives 32
    // cells.
    v.minRegionArea = static_cast<int>(s.regionMinArea / cellArea);
    v.mergeRegionArea = static_cast<int>(s.regionMergeArea / cellArea);
    v.borderSize = v.walkableRadius + 3; // three more cells than the erosion reaches
    // These two go the other way, from cells to metres: a distance of 6 cells at 0.25 m becomes
    // 1.5 m.
    v.detailSampleDistance = s.cellSize * s.detailSampleDistance;
    v.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    return v;
}
