#include "engine/navigation/NavMeshBuilder.h"

#include "engine/core/Log.h"
#include "engine/navigation/NavTileBuilder.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>

#include <algorithm>

std::unique_ptr<NavMeshData> NavMeshBuilder::Build(const NavMeshGeometry& geometry,
                                                   const NavMeshData* previous) const {
    const auto failure = [](const std::string& reason) {
        Debug::LogError("Nav mesh build failed: {}", reason);
        return std::unique_ptr<NavMeshData>();
    };
    if (std::string problem = Validate(geometry); !problem.empty()) return failure(problem);

    const NavBuildInput input = PrepareNavBuildInput(geometry, _settings.obstacleMargin);
    const bool empty = input.chunks.empty();
    const NavTileGrid grid = PlanNavTileGrid(input, _settings);
    if (!grid.error.empty()) return failure(grid.error);

    // Tiles are named by their world index (NavTileGrid), so the mesh's origin is the world's.
    dtNavMeshParams params{};
    params.tileWidth = static_cast<float>(_settings.tileSize) * _settings.cellSize;
    params.tileHeight = params.tileWidth;
    params.maxTiles = 1 << grid.tileBits;
    params.maxPolys = 1 << (kNavTileAndPolyBits - grid.tileBits);

    auto data = std::make_unique<NavMeshData>();
    data->_mesh.reset(dtAllocNavMesh());
    if (!data->_mesh || dtStatusFailed(data->_mesh->init(&params))) return failure("dtNavMesh init");

    // Tiles go in in the same order whether built or kept, so they take the same slots and
    // links as in a build from scratch: same polygon references, same islands, same paths.
    for (const NavTilePlan& plan : PlanNavTiles(input, _settings, grid, previous)) {
        const int x = plan.x, y = plan.y;
        NavMeshData::BuiltTile built;
        built.x = x;
        built.y = y;
        built.key = plan.key;
        if (plan.kept) {
            built.data = plan.kept->data;
            built.polygons = plan.kept->polygons;
        } else {
            NavTileResult tile = BuildNavTile(input, _settings, x, y);
            if (!tile.error.empty()) return failure(tile.error);
            ++data->_rebuiltTiles;
            if (tile.data) {
                const auto* bytes = static_cast<const unsigned char*>(tile.data);
                built.data.assign(bytes, bytes + tile.size);
                built.polygons = reinterpret_cast<const dtMeshHeader*>(tile.data)->polyCount;
                dtFree(tile.data);
            }
        }
        if (!built.data.empty()) {
            // Detour writes its links into the data it is given, so it gets its own copy.
            const int size = static_cast<int>(built.data.size());
            auto* copy = static_cast<unsigned char*>(dtAlloc(built.data.size(), DT_ALLOC_PERM));
            if (!copy) return failure("no memory for tile (" + std::to_string(x) + ", " + std::to_string(y) + ")");
            std::copy(built.data.begin(), built.data.end(), copy);
            if (dtStatusFailed(data->_mesh->addTile(copy, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(copy);
                return failure("adding tile (" + std::to_string(x) + ", " + std::to_string(y) + ")");
            }
        }
        data->_tiles.push_back(std::move(built));
    }
    data->_boundsMin = empty ? glm::vec3{0.0f} : input.boundsMin;
    data->_boundsMax = empty ? glm::vec3{0.0f} : input.boundsMax;
    data->LabelIslands();
    return data;
}
