#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavWorld.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr float kFloorX = 60.0f; // metres
constexpr float kFloorZ = 40.0f; // metres
constexpr int kRoomsX = 6;       // 6 x 5 = 30 rooms of 10 x 8 m
constexpr int kRoomsZ = 5;
constexpr float kDoor = 1.4f;     // metres of opening in the middle of every inner wall
constexpr float kWallHalf = 0.1f; // metres, half the thickness
constexpr float kWallHeight = 2.5f;

void AddWall(NavMeshGeometry& geometry, glm::vec3 from, glm::vec3 to) {
    const glm::vec3 mid = (from + to) * 0.5f;
    const glm::vec3 half = glm::abs(to - from) * 0.5f;
    NavBox box;
    box.center = {mid.x, kWallHeight * 0.5f, mid.z};
    box.halfExtents = {std::max(half.x, kWallHalf), kWallHeight * 0.5f, std::max(half.z, kWallHalf)};
    geometry.AddObstacleBox(box);
}

// A wall from a to b with a door in its middle.
void AddWallWithDoor(NavMeshGeometry& geometry, glm::vec3 a, glm::vec3 b) {
    const glm::vec3 mid = (a + b) * 0.5f;
    const glm::vec3 dir = glm::normalize(b - a);
    AddWall(geometry, a, mid - dir * (kDoor * 0.5f));
    AddWall(geometry, mid + dir * (kDoor * 0.5f), b);
}

NavMeshGeometry Hospital() {
    NavMeshGeometry geometry;
    NavBox floor;
    floor.center = {0.0f, -0.1f, 0.0f};
    floor.halfExtents = {kFloorX * 0.5f, 0.1f, kFloorZ * 0.5f};
    geometry.AddWalkableBox(floor);
    const float roomX = kFloorX / kRoomsX, roomZ = kFloorZ / kRoomsZ;
    const float x0 = -kFloorX * 0.5f, z0 = -kFloorZ * 0.5f;
    for (int ix = 0; ix < kRoomsX; ++ix) {
        for (int iz = 0; iz < kRoomsZ; ++iz) {
            const float left = x0 + static_cast<float>(ix) * roomX, bottom = z0 + static_cast<float>(iz) * roomZ;
            if (ix > 0) AddWallWithDoor(geometry, {left, 0, bottom}, {left, 0, bottom + roomZ});
            if (iz > 0) AddWallWithDoor(geometry, {left, 0, bottom}, {left + roomX, 0, bottom});
            // A bed in every room.
            NavBox bed;
            bed.center = {left + roomX * 0.25f, 0.3f, bottom + roomZ * 0.3f};
            bed.halfExtents = {0.5f, 0.3f, 1.0f};
            geometry.AddObstacleBox(bed);
        }
    }
    return geometry;
}

// Repeatable room centres for the walkers (a small linear congruential generator).
glm::vec3 RoomCentre(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    const int room = static_cast<int>((seed >> 8) % (kRoomsX * kRoomsZ));
    const float roomX = kFloorX / kRoomsX, roomZ = kFloorZ / kRoomsZ;
    const int column = room % kRoomsX, row = room / kRoomsX; // rooms fill the floor row by row
    return {-kFloorX * 0.5f + (static_cast<float>(column) + 0.6f) * roomX, 0.0f,
            -kFloorZ * 0.5f + (static_cast<float>(row) + 0.6f) * roomZ};
}

// A build from scratch: every tile through Recast.
void BM_RebuildHospitalFloor(benchmark::State& state) {
    const NavMeshGeometry geometry = Hospital();
    const NavMeshBuilder builder;
    std::unique_ptr<NavMeshData> mesh;
    for (auto _ : state) {
        mesh = builder.Build(geometry);
        benchmark::DoNotOptimize(mesh.get());
    }
    state.counters["polygons"] = static_cast<double>(mesh->PolygonCount());
    state.counters["tiles"] = static_cast<double>(mesh->TileCount());
    state.counters["rebuilt_tiles"] = static_cast<double>(mesh->RebuiltTileCount());
}
BENCHMARK(BM_RebuildHospitalFloor)->Unit(benchmark::kMillisecond);

// The build after one zone opens: the hospital as above with one more room of floor
// beside it (a 10 x 8 m annex through a door), from the mesh without it. Only the tiles
// the annex reaches go through Recast; the rest are kept.
void BM_IncrementalRebuildOneZone(benchmark::State& state) {
    const NavMeshGeometry before = Hospital();
    NavMeshGeometry after = before;
    NavBox annex;
    annex.center = {kFloorX * 0.5f - 5.0f, -0.1f, kFloorZ * 0.5f + 4.0f};
    annex.halfExtents = {5.0f, 0.1f, 4.0f};
    after.AddWalkableBox(annex);
    NavWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        world.Rebuild(before);
        state.ResumeTiming();
        benchmark::DoNotOptimize(world.Rebuild(after));
    }
    state.counters["tiles"] = static_cast<double>(world.Mesh().TileCount());
    state.counters["rebuilt_tiles"] = static_cast<double>(world.Mesh().RebuiltTileCount());
}
BENCHMARK(BM_IncrementalRebuildOneZone)->Unit(benchmark::kMillisecond);

void BM_UpdateWalkingAgents(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    NavWorld world;
    world.Rebuild(Hospital());
    std::uint32_t seed = 12345u;
    std::vector<NavAgentHandle> agents;
    NavAgentParams params;
    params.stoppingDistance = 0.3f;
    for (int i = 0; i < count; ++i) {
        agents.push_back(world.AddAgent(RoomCentre(seed), params));
        world.SetDestination(agents.back(), RoomCentre(seed));
    }
    // Get them spread out and mid-walk before timing.
    for (int i = 0; i < 120; ++i) world.Update(1.0f / 60.0f);
    for (auto _ : state) {
        world.Update(1.0f / 60.0f);
        state.PauseTiming();
        for (NavAgentHandle agent : agents)
            if (!world.PathPending(agent) && world.RemainingDistance(agent) <= params.stoppingDistance)
                world.SetDestination(agent, RoomCentre(seed));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UpdateWalkingAgents)->Arg(50)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
