/*
 * Labels the connected groups of polygons in a finished Detour mesh, so that asking whether one
 * polygon can reach another is a comparison of two ids instead of a path search. LabelIslands
 * fills the table and the counts in one pass over the mesh, and IslandOf then only reads them. The
 * labels are indexed by tile slot and polygon index, so they hold only for the mesh they were made
 * from.
 */
#include "engine/navigation/NavMeshData.h"

#include <recastnavigation/DetourNavMesh.h>

#include <deque>

NavMeshData::NavMeshData() = default;
NavMeshData::~NavMeshData() = default;

void NavMeshData::MeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

int NavMeshData::IslandOf(unsigned long long polygonRef) const {
    if (!_mesh || polygonRef == 0) return 0;
    unsigned int salt = 0, tileIndex = 0, polyIndex = 0;
    _mesh->decodePolyId(static_cast<dtPolyRef>(polygonRef), salt, tileIndex, polyIndex);
    // A tile slot that held no tile at labelling has an empty row, so a reference into it gives 0
    // here instead of reading out of range.
    if (tileIndex >= _islandByTile.size() || polyIndex >= _islandByTile[tileIndex].size()) return 0;
    return _islandByTile[tileIndex][polyIndex];
}

// Flood fill over polygon links in tile order, so ids are the same on every run.
void NavMeshData::LabelIslands() {
    const dtNavMesh& mesh = *_mesh;
    // One row per tile slot, used or not, so a decoded tile index can serve as the row number
    // directly.
    _islandByTile.assign(static_cast<size_t>(mesh.getMaxTiles()), {});
    _tileCount = 0;
    _polygonCount = 0;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) continue;
        _islandByTile[static_cast<size_t>(t)].assign(static_cast<size_t>(tile->header->polyCount), 0);
        ++_tileCount;
        _polygonCount += tile->header->polyCount;
    }

    _islandCount = 0;
    std::deque<dtPolyRef> open;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            if (_islandByTile[static_cast<size_t>(t)][static_cast<size_t>(p)] != 0) continue;
            // A polygon still unlabelled here was reached from no earlier one, so it starts a new
            // island. In a single tile of three polygons where only 0 and 2 are linked, the labels
            // come out as 1, 2, 1.
            const int island = ++_islandCount;
            _islandByTile[static_cast<size_t>(t)][static_cast<size_t>(p)] = island;
            // The base reference carries the tile's salt and slot with polygon index 0, so the
            // index can be or-ed in.
            open.push_back(mesh.getPolyRefBase(tile) | static_cast<dtPolyRef>(p));
            while (!open.empty()) {
                const dtPolyRef ref = open.front();
                open.pop_front();
                const dtMeshTile* refTile = nullptr;
                const dtPoly* poly = nullptr;
                mesh.getTileAndPolyByRefUnsafe(ref, &refTile, &poly);
                for (unsigned int link = poly->firstLink; link != DT_NULL_LINK; link = refTile->links[link].next) {
                    const dtPolyRef next = refTile->links[link].ref;
                    if (next == 0) continue;
                    unsigned int salt = 0, nextTile = 0, nextPoly = 0;
                    mesh.decodePolyId(next, salt, nextTile, nextPoly);
                    int& label = _islandByTile[nextTile][nextPoly];
                    if (label != 0) continue;
                    // Labelled when queued, not when taken out, so a polygon with several labelled
                    // neighbours enters the queue once.
                    label = island;
                    open.push_back(next);
                }
            }
        }
    }
}
