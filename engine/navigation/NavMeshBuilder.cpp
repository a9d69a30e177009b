#include "engine/navigation/NavMeshBuilder.h"

#include "engine/core/Log.h"
#include "engine/navigation/NavTileBuilder.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>

std::unique_ptr<NavMeshData> NavMeshBuilder::Build(const NavMeshGeometry& geometry) const {
    const auto failure = [](const std::string& reason) {
        Debug::LogError("Nav mesh build failed: " + reason);
        return std::unique_ptr<NavMeshData>();
    };
    if (std::string problem = Validate(geometry); !problem.empty()) return failure(problem);

    const NavBuildInput input = PrepareNavBuildInput(geometry);
    const bool empty = input.chunks.empty();
    const NavTileGrid grid = PlanNavTileGrid(input, _settings);
    if (!grid.error.empty()) return failure(grid.error);

    dtNavMeshParams params{};
    params.orig[0] = empty ? 0.0f : input.boundsMin.x;
    params.orig[1] = empty ? 0.0f : input.boundsMin.y;
    params.orig[2] = empty ? 0.0f : input.boundsMin.z;
    params.tileWidth = static_cast<float>(_settings.tileSize) * _settings.cellSize;
    params.tileHeight = params.tileWidth;
    params.maxTiles = 1 << grid.tileBits;
    params.maxPolys = 1 << (kNavTileAndPolyBits - grid.tileBits);

    auto data = std::make_unique<NavMeshData>();
    data->_mesh.reset(dtAllocNavMesh());
    if (!data->_mesh || dtStatusFailed(data->_mesh->init(&params))) return failure("dtNavMesh init");

    for (int y = 0; y < grid.tilesY && !empty; ++y) {
        for (int x = 0; x < grid.tilesX; ++x) {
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
