#include "engine/navigation/NavMeshBuilder.h"

#include "engine/core/Log.h"
#include "engine/navigation/NavTileBuilder.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/Recast.h>

#include <cmath>

namespace {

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

// Detour packs tile and polygon indices into 22 bits of a polygon reference.
constexpr int kTileAndPolyBits = 22;
// Beyond this many tiles a reference has too few bits left for a tile's polygons.
constexpr int kMaxTileBits = 14;

} // namespace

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

    const NavBuildInput input = PrepareNavBuildInput(geometry);
    const bool empty = input.chunks.empty();

    int tilesX = 1, tilesY = 1;
    if (!empty) {
        int cellsX = 0, cellsY = 0;
        const float bmin[3] = {input.boundsMin.x, input.boundsMin.y, input.boundsMin.z};
        const float bmax[3] = {input.boundsMax.x, input.boundsMax.y, input.boundsMax.z};
        rcCalcGridSize(bmin, bmax, _settings.cellSize, &cellsX, &cellsY);
        tilesX = (cellsX + _settings.tileSize - 1) / _settings.tileSize;
        tilesY = (cellsY + _settings.tileSize - 1) / _settings.tileSize;
        tilesX = tilesX < 1 ? 1 : tilesX;
        tilesY = tilesY < 1 ? 1 : tilesY;
    }
    const long long tileCount = static_cast<long long>(tilesX) * tilesY;
    const long long tileLimit = std::min<long long>(_settings.maxTiles, 1LL << kMaxTileBits);
    if (tileCount > tileLimit)
        return failure("the walkable area spans " + std::to_string(tileCount) + " tiles, more than " +
                       std::to_string(tileLimit) + "; check for a stray floor far away or raise the cell size");

    const int tileBits = static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned int>(tileCount))));
    dtNavMeshParams params{};
    params.orig[0] = empty ? 0.0f : input.boundsMin.x;
    params.orig[1] = empty ? 0.0f : input.boundsMin.y;
    params.orig[2] = empty ? 0.0f : input.boundsMin.z;
    params.tileWidth = static_cast<float>(_settings.tileSize) * _settings.cellSize;
    params.tileHeight = params.tileWidth;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (kTileAndPolyBits - tileBits);

    auto data = std::make_unique<NavMeshData>();
    data->_mesh.reset(dtAllocNavMesh());
    if (!data->_mesh || dtStatusFailed(data->_mesh->init(&params))) return failure("dtNavMesh init");

    for (int y = 0; y < tilesY && !empty; ++y) {
        for (int x = 0; x < tilesX; ++x) {
            NavTileResult tile = BuildNavTile(input, _settings, x, y);
            if (!tile.error.empty()) return failure(tile.error);
            if (!tile.data) continue;
            if (dtStatusFailed(data->_mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(tile.data);
                return failure("adding tile (" + std::to_string(x) + ", " + std::to_string(y) + ")");
            }
        }
    }
    data->_boundsMin = empty ? glm::vec3{0.0f} : input.boundsMin;
    data->_boundsMax = empty ? glm::vec3{0.0f} : input.boundsMax;
    data->LabelIslands();
    return data;
}
