/*
 * Carries navigation calls from C++ into a JavaScript library on the page and brings the answers
 * back. The EM_JS functions forward plain numbers and typed-array views; the NavBridge methods
 * flatten vectors and parameters for them and unpack what returns. _state is the shared memory:
 * Place, RequestTarget, RequestVelocity and Update hand it to the library, while Slot and
 * PathLength read it without leaving C++. A mesh comes from BuildMesh and serves a world once
 * Attach has joined the two by id. An id of 0 stands for no mesh or no world, and the methods test
 * for it before they call out.
 */
#include "engine/navigation/web/NavBridge.h"

#include "engine/core/Log.h"
#include "engine/navigation/NavWorld.h"
#include "engine/navigation/web/BridgeNavMesh.h"

#include <emscripten.h>

#include <algorithm>

namespace {
// Floats per crowd slot in _state: NavSlot's fields, then the path length; the bridge reports its own as slotFloats.
constexpr int kSlotFloats = 9;
// The bridge's messages are one line; longer ones are cut here.
constexpr int kErrorBytes = 512;
} // namespace

// The JavaScript half of each call. Pointers become views of our heap for the length of the
// call only: the heap may grow (and its old views go stale) at any later allocation.
// clang-format off
EM_JS(int, NavJsAvailable, (int slotFloats), {
    var nav = globalThis.clinicNav;
    return nav && nav.version === 3 && nav.slotFloats === slotFloats ? 1 : 0;
});
// Shifting by 2 turns a byte address into an index of 4-byte elements: address 4096 becomes index
// 1024 in HEAPF32 or HEAP32. Counts are in elements, not bytes, and result must have room for five
// ints.
EM_JS(int, NavJsBuildMesh, (const float* config, int configCount, const float* vertices, int vertexCount,
                            const int* triangles, int triangleCount, const int* ranges, int rangeCount,
                            const float* bounds, int boundCount, const float* obstacles, int obstacleCount,
                            const int* keep, int keepCount, int previousMesh, int* result), {
    var f = function(p, n) { return HEAPF32.subarray(p >> 2, (p >> 2) + n); };
    var i = function(p, n) { return HEAP32.subarray(p >> 2, (p >> 2) + n); };
    return globalThis.clinicNav.buildMesh(f(config, configCount), f(vertices, vertexCount), i(triangles, triangleCount),
                                          i(ranges, rangeCount), f(bounds, boundCount), f(obstacles, obstacleCount),
                                          i(result, 5), i(keep, keepCount), previousMesh);
});
// stringToUTF8 counts the terminating zero in capacity, so a 512-byte buffer holds at most 511
// bytes of text.
EM_JS(void, NavJsError, (char* out, int capacity), {
    stringToUTF8(String(globalThis.clinicNav.error()), out, capacity);
});
EM_JS(int, NavJsMeshIslands, (int mesh, int* out, int capacity), {
    return globalThis.clinicNav.meshIslands(mesh, HEAP32.subarray(out >> 2, (out >> 2) + capacity));
});
EM_JS(int, NavJsMeshTilePolygons, (int mesh, int* out, int capacity), {
    return globalThis.clinicNav.meshTilePolygons(mesh, HEAP32.subarray(out >> 2, (out >> 2) + capacity));
});
EM_JS(void, NavJsDestroyMesh, (int mesh), { globalThis.clinicNav.destroyMesh(mesh); });
EM_JS(int, NavJsCreateWorld, (int maxAgents, float maxRadius, float ex, float ey, float ez), {
    return globalThis.clinicNav.createWorld(maxAgents, maxRadius, ex, ey, ez);
});
EM_JS(void, NavJsDestroyWorld, (int world), { globalThis.clinicNav.destroyWorld(world); });
EM_JS(int, NavJsAttach, (int world, int mesh), { return globalThis.clinicNav.attach(world, mesh); });
// The seven params are spread by position, so their order here has to match PackParams.
EM_JS(int, NavJsPlace, (int world, float px, float py, float pz, float vx, float vy, float vz, const float* params,
                        int flags, float* state, int stateCount), {
    var p = HEAPF32.subarray(params >> 2, (params >> 2) + 7);
    return globalThis.clinicNav.place(world, px, py, pz, vx, vy, vz, p[0], p[1], p[2], p[3], p[4], p[5], p[6], flags,
                                      HEAPF32.subarray(state >> 2, (state >> 2) + stateCount));
});
EM_JS(void, NavJsRemove, (int world, int slot), { globalThis.clinicNav.remove(world, slot); });
// No state view goes along here, unlike in NavJsPlace, and the flags stay an int beside the packed
// floats.
EM_JS(void, NavJsSetParams, (int world, int slot, const float* params, int flags), {
    var p = HEAPF32.subarray(params >> 2, (params >> 2) + 7);
    globalThis.clinicNav.setParams(world, slot, p[0], p[1], p[2], p[3], p[4], p[5], p[6], flags);
});
EM_JS(int, NavJsRequestTarget, (int world, int slot, unsigned int ref, float x, float y, float z, float* state,
                                int stateCount), {
    return globalThis.clinicNav.requestTarget(world, slot, ref, x, y, z,
                                              HEAPF32.subarray(state >> 2, (state >> 2) + stateCount));
});
EM_JS(void, NavJsRequestVelocity, (int world, int slot, float x, float y, float z, float* state, int stateCount), {
    globalThis.clinicNav.requestVelocity(world, slot, x, y, z, HEAPF32.subarray(state >> 2, (state >> 2) + stateCount));
});
EM_JS(void, NavJsUpdate, (int world, float dt, float* state, int stateCount), {
    globalThis.clinicNav.update(world, dt, HEAPF32.subarray(state >> 2, (state >> 2) + stateCount));
});
EM_JS(unsigned int, NavJsAgentPoly, (int world, int slot), { return globalThis.clinicNav.agentPoly(world, slot); });
EM_JS(unsigned int, NavJsNearest, (int world, float x, float y, float z, float ex, float ey, float ez, float* out), {
    return globalThis.clinicNav.nearest(world, x, y, z, ex, ey, ez, HEAPF32.subarray(out >> 2, (out >> 2) + 3));
});
// out takes four floats, which NavBridge::Raycast reads as t followed by the normal.
EM_JS(int, NavJsRaycast, (int world, unsigned int ref, float sx, float sy, float sz, float tx, float ty, float tz,
                          float* out), {
    return globalThis.clinicNav.raycast(world, ref, sx, sy, sz, tx, ty, tz, HEAPF32.subarray(out >> 2, (out >> 2) + 4));
});
// The view covers three floats per corner, so maxCorners of 64 needs a buffer of 192 floats.
EM_JS(int, NavJsFindPath, (int world, unsigned int startRef, float sx, float sy, float sz, unsigned int endRef,
                           float ex, float ey, float ez, float* out, int maxCorners), {
    return globalThis.clinicNav.findPath(world, startRef, sx, sy, sz, endRef, ex, ey, ez,
                                         HEAPF32.subarray(out >> 2, (out >> 2) + maxCorners * 3), maxCorners);
});
// clang-format on

namespace {
// The index of each value is its meaning on the other side: NavJsPlace and NavJsSetParams pass
// p[0] to p[6] on in this order. A new field needs the array size, both of those functions and the
// library changed together.
void PackParams(const NavCrowdParams& p, float out[7]) {
    out[0] = p.radius;
    out[1] = p.height;
    out[2] = p.maxAcceleration;
    out[3] = p.maxSpeed;
    out[4] = p.collisionQueryRange;
    out[5] = p.pathOptimizationRange;
    out[6] = p.separationWeight;
}
} // namespace

bool NavBridge::Available() {
    // A function-local static runs the check on the first call and keeps the answer for the rest
    // of the run. The page therefore has to install the library before anything asks; one
    // installed later goes unnoticed.
    static const bool available = [] {
        // Sending our slot size makes a library with another layout count as absent, since its
        // writes into _state would be read at the wrong offsets.
        const bool found = NavJsAvailable(kSlotFloats) != 0;
        if (!found)
            Debug::LogError("Navigation: the page did not install its navigation library (globalThis.clinicNav from "
                            "nav/ClinicNav.mjs); the mesh stays empty and agents stay where they are");
        return found;
    }();
    return available;
}

// Callers make sure of Available() first, because this goes straight to globalThis.clinicNav. The
// input vectors only need to live until the call returns.
NavBridgeMesh NavBridge::BuildMesh(const NavBridgeBuildInput& in) {
    NavBridgeMesh mesh;
    int result[5] = {0, 0, 0, 0, 0};
    mesh.id = NavJsBuildMesh(
        in.config.data(), static_cast<int>(in.config.size()), in.vertices.data(), static_cast<int>(in.vertices.size()),
        in.triangles.data(), static_cast<int>(in.triangles.size()), in.chunkRanges.data(),
        static_cast<int>(in.chunkRanges.size()), in.chunkBounds.data(), static_cast<int>(in.chunkBounds.size()),
        in.obstacles.data(), static_cast<int>(in.obstacles.size()), in.keep.data(), static_cast<int>(in.keep.size()),
        in.previousMesh, result);
    // On failure the message is copied into the mesh, and every count stays 0 with the tables
    // empty.
    if (mesh.id == 0) {
        char text[kErrorBytes] = {};
        NavJsError(text, kErrorBytes);
        mesh.error = text;
        return mesh;
    }
    mesh.tiles = result[0];
    mesh.polygons = result[1];
    mesh.islands = result[2];
    mesh.maxTiles = result[3];
    mesh.rebuiltTiles = result[4];
    // Each tile with polygons comes as its slot, its polygon count, then one island id per polygon.
    std::vector<int> table(static_cast<size_t>(mesh.polygons + 2 * mesh.tiles));
    // The table has two header ints per tile and one id per polygon: two tiles of 3 and 4 polygons
    // take 7 + 4 = 11 ints. The return value tells how many were filled.
    const int used = NavJsMeshIslands(mesh.id, table.data(), static_cast<int>(table.size()));
    // One entry for each possible slot, so a tile slot can index it directly; slots missing from
    // the table keep an empty list.
    mesh.islandByTile.assign(static_cast<size_t>(mesh.maxTiles), {});
    // Goes on only while both header ints lie within the filled part. With 11 ints and counts of 3
    // and 4, at runs 0, 5, 11 and then stops.
    for (int at = 0; at + 1 < used;) {
        const int tile = table[static_cast<size_t>(at)];
        const int count = table[static_cast<size_t>(at + 1)];
        if (tile >= 0 && tile < mesh.maxTiles)
            mesh.islandByTile[static_cast<size_t>(tile)].assign(table.begin() + at + 2, table.begin() + at + 2 + count);
        // Advances even when the slot was out of range and skipped, otherwise the next header
        // would be read from the wrong place.
        at += 2 + count;
    }
    // keep has one entry per tile in build order, which makes its size the room needed here; the
    // list is then cut to what the library reports.
    mesh.tilePolygons.assign(in.keep.size(), 0);
    const int listed = NavJsMeshTilePolygons(mesh.id, mesh.tilePolygons.data(), static_cast<int>(mesh.tilePolygons.size()));
    // A negative count would become a huge size_t, so it is taken as an empty list.
    mesh.tilePolygons.resize(static_cast<size_t>(std::max(listed, 0)));
    return mesh;
}

void NavBridge::DestroyMesh(int meshId) {
    // Id 0 is what a failed build carries, so such a mesh can be passed here without a call going
    // out.
    if (meshId != 0 && Available()) NavJsDestroyMesh(meshId);
}

// _maxAgents is declared before the two vectors and so is clamped before it sizes them: 100 agents
// give 900 floats, a negative count gives none. The methods here never resize _state, so its
// length is the same in every call.
NavBridge::NavBridge(int maxAgents, float maxAgentRadius, glm::vec3 searchExtent)
    : _maxAgents(std::max(maxAgents, 0)), _state(static_cast<size_t>(_maxAgents) * kSlotFloats, 0.0f),
      _offline(static_cast<size_t>(_maxAgents), false) {
    // _world stays 0 without the library, and that value is what sends the other methods down
    // their offline branch.
    if (Available())
        _world = NavJsCreateWorld(_maxAgents, maxAgentRadius, searchExtent.x, searchExtent.y, searchExtent.z);
}

NavBridge::~NavBridge() {
    // A nonzero id can only have come from the library, so Available() need not be asked again.
    if (_world != 0) NavJsDestroyWorld(_world);
}

bool NavBridge::Attach(const NavMeshData& mesh) {
    // The tests run left to right: the mesh pointer has to be checked before BridgeId() is read
    // through it.
    return mesh.Mesh() != nullptr && _world != 0 && NavJsAttach(_world, mesh.Mesh()->BridgeId()) != 0;
}

int NavBridge::Place(glm::vec3 position, glm::vec3 velocity, const NavCrowdParams& params) {
    if (_world != 0) {
        float packed[7];
        PackParams(params, packed);
        // The slot is not known until the call returns, so the whole of _state is offered rather
        // than one slot's part.
        return NavJsPlace(_world, position.x, position.y, position.z, velocity.x, velocity.y, velocity.z, packed,
                          params.updateFlags, _state.data(), static_cast<int>(_state.size()));
    }
    // No crowd to join: the agent keeps a slot of its own and stays exactly where it was put.
    const auto free = std::find(_offline.begin(), _offline.end(), false);
    // Every offline slot is taken; Remove ignores -1, and Slot answers it with a default NavSlot.
    if (free == _offline.end()) return -1;
    *free = true;
    // The distance from the start is the slot number, and the lowest free one wins: with 0 and 2
    // taken, the agent gets 1.
    const int slot = static_cast<int>(free - _offline.begin());
    float* s = &_state[static_cast<size_t>(slot) * kSlotFloats];
    // Velocity, both states and path length stay 0 offline, whatever velocity and params the
    // caller passed.
    std::fill(s, s + kSlotFloats, 0.0f);
    s[0] = position.x;
    s[1] = position.y;
    s[2] = position.z;
    return slot;
}

// Offline only the flag is cleared; the floats stay, so Slot still reports the old position until
// Place reuses the slot.
void NavBridge::Remove(int slot) {
    if (slot < 0 || slot >= _maxAgents) return;
    if (_world != 0)
        NavJsRemove(_world, slot);
    else
        _offline[static_cast<size_t>(slot)] = false;
}

void NavBridge::SetParams(int slot, const NavCrowdParams& params) {
    // Offline the parameters are dropped, not stored. With a world, slot has to be one that Place
    // returned, as only negative values are turned away here.
    if (_world == 0 || slot < 0) return;
    float packed[7];
    PackParams(params, packed);
    NavJsSetParams(_world, slot, packed, params.updateFlags);
}

// The outcome is not returned; it shows in the slot's fields of _state, which the library gets to
// write during the call.
void NavBridge::RequestTarget(int slot, unsigned int polygonRef, glm::vec3 target) {
    if (_world == 0 || slot < 0) return;
    NavJsRequestTarget(_world, slot, polygonRef, target.x, target.y, target.z, _state.data(),
                       static_cast<int>(_state.size()));
}

void NavBridge::RequestVelocity(int slot, glm::vec3 velocity) {
    if (_world == 0 || slot < 0) return;
    NavJsRequestVelocity(_world, slot, velocity.x, velocity.y, velocity.z, _state.data(),
                         static_cast<int>(_state.size()));
}

void NavBridge::Update(float dt) {
    // Without a world nothing touches _state, which is what keeps offline agents in place.
    if (_world != 0) NavJsUpdate(_world, dt, _state.data(), static_cast<int>(_state.size()));
}

NavSlot NavBridge::Slot(int slot) const {
    NavSlot out;
    if (slot < 0 || slot >= _maxAgents) return out;
    // Slots lie end to end, nine floats each: slot 2 starts at index 18, with position at 18 to
    // 20, velocity at 21 to 23 and the states at 24 and 25.
    const float* s = &_state[static_cast<size_t>(slot) * kSlotFloats];
    out.position = {s[0], s[1], s[2]};
    out.velocity = {s[3], s[4], s[5]};
    // The two states travel as floats because _state is one float array, and are cast back to int
    // here.
    out.state = static_cast<int>(s[6]);
    out.targetState = static_cast<int>(s[7]);
    return out;
}

float NavBridge::PathLength(int slot) const {
    if (slot < 0 || slot >= _maxAgents) return 0.0f;
    // Offset 8 is the last of a slot's nine floats, so slot 2 reads index 26.
    return _state[static_cast<size_t>(slot) * kSlotFloats + 8];
}

unsigned int NavBridge::AgentPolygon(int slot) const {
    return _world != 0 && slot >= 0 ? NavJsAgentPoly(_world, slot) : 0u;
}

unsigned int NavBridge::Nearest(glm::vec3 point, glm::vec3 halfExtents, glm::vec3& nearest) const {
    if (_world == 0) return 0;
    float out[3] = {point.x, point.y, point.z};
    const unsigned int ref =
        NavJsNearest(_world, point.x, point.y, point.z, halfExtents.x, halfExtents.y, halfExtents.z, out);
    // The caller's nearest is written only on a hit; with a ref of 0 it keeps its former value.
    if (ref != 0) nearest = {out[0], out[1], out[2]};
    return ref;
}

bool NavBridge::Raycast(unsigned int startRef, glm::vec3 start, glm::vec3 to, float& t, glm::vec3& normal) const {
    if (_world == 0) return false;
    float out[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const bool ok = NavJsRaycast(_world, startRef, start.x, start.y, start.z, to.x, to.y, to.z, out) != 0;
    // t and normal are written even when the call returns false, but are left untouched when there
    // is no world. Callers should look at the result first.
    t = out[0];
    normal = {out[1], out[2], out[3]};
    return ok;
}

void NavBridge::FindPath(unsigned int startRef, glm::vec3 start, unsigned int endRef, glm::vec3 end, int maxCorners,
                         std::vector<glm::vec3>& path) const {
    path.clear();
    if (_world == 0 || maxCorners <= 0) return;
    // The scratch buffer only grows, so repeated queries of the same size do not allocate. It
    // belongs to the object, so two FindPath calls on one NavBridge must not overlap.
    if (_pathCorners.size() < static_cast<size_t>(maxCorners) * 3)
        _pathCorners.resize(static_cast<size_t>(maxCorners) * 3);
    const int count = NavJsFindPath(_world, startRef, start.x, start.y, start.z, endRef, end.x, end.y, end.z,
                                    _pathCorners.data(), maxCorners);
    // A negative count is treated as zero, leaving the path empty as cleared above.
    for (size_t i = 0; i < static_cast<size_t>(std::max(count, 0)); ++i)
        path.emplace_back(_pathCorners[i * 3], _pathCorners[i * 3 + 1], _pathCorners[i * 3 + 2]);
}

// Callers hold the crowd through INavCrowd alone, so nothing outside depends on the NavBridge
// type.
std::unique_ptr<INavCrowd> MakeNavCrowd(const NavWorldSettings& settings) {
    return std::make_unique<NavBridge>(settings.maxAgents, settings.maxAgentRadius, settings.searchExtent);
}
