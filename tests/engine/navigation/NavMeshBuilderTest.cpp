#include "engine/navigation/NavMeshBuilder.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavWorld.h"
#include "tests/engine/navigation/NavFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

using namespace navfixture;

TEST(NavMeshBuilder, EmptyGeometryBuildsAnEmptyMeshWhereNothingIsReachable) {
    LogCapture log;
    NavWorld world;
    ASSERT_TRUE(world.Rebuild(NavMeshGeometry{}));
    EXPECT_TRUE(world.Mesh().IsEmpty());
    EXPECT_FALSE(world.IsOnMesh(glm::vec3{0.0f}, 1.0f));
    EXPECT_TRUE(world.FindPath({0, 0, 0}, {1, 0, 0}).empty());

    const NavAgentHandle agent = world.AddAgent({0, 0, 0}, Walker());
    ASSERT_TRUE(agent.IsValid());
    EXPECT_FALSE(world.IsOnMesh(agent));
    EXPECT_FALSE(world.SetDestination(agent, {1, 0, 0}));
    world.Update(kStep);
    EXPECT_EQ(world.Position(agent), glm::vec3(0, 0, 0));
    EXPECT_FALSE(log.Contains("Nav mesh build failed"));
}

TEST(NavMeshBuilder, WalkableTopsObstaclesAndSlopesShapeTheMesh) {
    NavMeshGeometry geometry = Room();
    // A 10 x 2 m strip turned 45 degrees about Y, away from the room.
    geometry.AddWalkableBox(NavBox::Yawed({0.0f, -0.1f, 40.0f}, {5.0f, 0.1f, 1.0f}, 45.0f));
    // A gentle ramp (about 17 degrees) and a steep one (about 63 degrees), as triangle meshes.
    const auto quad = [](glm::vec3 origin, float rise) {
        NavTriangleMesh mesh;
        mesh.vertices = {origin, origin + glm::vec3{0, 0, 4}, origin + glm::vec3{4, 0, 4} + glm::vec3{0, rise, 0},
                         origin + glm::vec3{4, rise, 0}};
        mesh.indices = {0, 1, 2, 0, 2, 3};
        return mesh;
    };
    geometry.AddWalkableMesh(quad({-40.0f, 0.0f, 0.0f}, 1.2f));
    geometry.AddWalkableMesh(quad({-40.0f, 0.0f, 20.0f}, 8.0f));
    NavWorld world;
    ASSERT_TRUE(world.Rebuild(geometry));

    struct Case {
        const char* what;
        glm::vec3 point;
        bool onMesh;
    };
    const float d = 3.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {"room floor", {-5, 0, -3}, true},
        {"inside the wall", {kWallX, 0, -3}, false},
        {"within an agent radius of the wall", {kWallX + 0.2f, 0, -3}, false},
        {"in the gap", {kWallX, 0, 3.5f}, true},
        {"floor edge shrunk by the radius", {-5, 0, 4.85f}, false},
        {"along the yawed strip", {d, 0, 40.0f - d}, true},
        {"across the yawed strip", {d, 0, 40.0f + d}, false},
        {"middle of the gentle ramp", {-38, 0.6f, 2}, true},
        {"middle of the steep ramp", {-38, 4.0f, 22}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(world.IsOnMesh(c.point, 0.1f), c.onMesh) << c.what;
    EXPECT_GE(world.Mesh().IslandCount(), 3);
}

TEST(NavMeshBuilder, BadInputIsRefusedWithALineNamingIt) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        NavMeshGeometry geometry;
        const char* expected;
        NavMeshSettings settings = {};
    };
    NavMeshSettings noDetailSamples;
    noDetailSamples.detailSampleDistance = 0.0f; // Recast loops forever on this
    NavMeshGeometry nanBox = Room();
    nanBox.walkableBoxes[0].center.x = nan;
    NavMeshGeometry flatObstacle = Room();
    flatObstacle.obstacleBoxes[0].halfExtents.y = 0.0f;
    NavMeshGeometry badIndex = Room();
    badIndex.AddWalkableMesh(NavTriangleMesh{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7}});
    NavMeshGeometry stray = Room();
    stray.AddWalkableBox(Slab({20000.0f, 0.0f, 20000.0f}, 1.0f, 1.0f));
    const Case cases[] = {
        {"NaN centre", nanBox, "walkable box 0"},
        {"flat obstacle", flatObstacle, "obstacle box 0"},
        {"index out of range", badIndex, "walkable mesh 0 has a triangle index out of range"},
        {"floor 20 km away", stray, "tiles"},
        {"no detail samples", Room(), "detail sample distance", noDetailSamples},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(NavMeshBuilder{c.settings}.Build(c.geometry), nullptr) << c.what;
        ASSERT_EQ(log.Lines().size(), 1u) << c.what;
        EXPECT_TRUE(log.Contains("Nav mesh build failed")) << c.what;
        EXPECT_TRUE(log.Contains(c.expected)) << c.what << ": " << log.Lines()[0];
    }
}

TEST(NavMeshBuilder, AFailedRebuildKeepsThePreviousMesh) {
    NavWorld world;
    ASSERT_TRUE(world.Rebuild(Room()));
    NavMeshGeometry broken = Room(true);
    broken.walkableBoxes[0].halfExtents.x = -1.0f;
    LogCapture log;
    EXPECT_FALSE(world.Rebuild(broken));
    EXPECT_TRUE(log.Contains("agents keep the previous one"));
    EXPECT_TRUE(world.IsOnMesh({-5, 0, -3}, 0.1f));
    EXPECT_FALSE(world.IsOnMesh({13, 0, 0}, 0.1f));
}

namespace {
// The tiles of a mesh, as world tile index and polygon count, over the area both meshes cover.
std::vector<std::array<int, 3>> TilePolygons(const NavMeshData& mesh) {
    std::vector<std::array<int, 3>> tiles;
    for (int y = -8; y < 8; ++y)
        for (int x = -8; x < 8; ++x)
            if (const int polygons = mesh.TilePolygonCount(x, y); polygons > 0) tiles.push_back({x, y, polygons});
    return tiles;
}
} // namespace

// A rebuild runs Recast only for the tiles whose floors or obstacles changed, and the mesh
// it gives is the one a build from scratch gives: same tiles, polygons, islands and paths.
TEST(NavMeshBuilder, ARebuildRedoesOnlyTheTilesItsChangeTouchesAndMatchesAFullBuild) {
    const NavMeshSettings settings;
    const float tile = static_cast<float>(settings.tileSize) * settings.cellSize; // metres
    struct Case {
        const char* what;
        NavMeshGeometry (*change)(float tile);
        int rebuiltAtMost; // tiles; -1 for "some, not all"
    };
    const Case cases[] = {
        {"nothing changed", [](float) { return Room(false); }, 0},
        {"a bed well inside tile (0, 0)",
         [](float t) {
             NavMeshGeometry g = Room(false);
             NavBox bed;
             bed.center = {t * 0.5f, 0.3f, t * 0.5f - 2.0f};
             bed.halfExtents = {0.5f, 0.3f, 1.0f};
             g.AddObstacleBox(bed);
             return g;
         },
         1},
        {"an annex opened beside the room", [](float) { return Room(true); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NavMeshBuilder builder(settings);
        const std::unique_ptr<NavMeshData> before = builder.Build(Room(false));
        const NavMeshGeometry after = c.change(tile);
        const std::unique_ptr<NavMeshData> incremental = builder.Build(after, before.get());
        const std::unique_ptr<NavMeshData> full = builder.Build(after);
        ASSERT_TRUE(before && incremental && full);
        if (c.rebuiltAtMost >= 0)
            EXPECT_EQ(incremental->RebuiltTileCount(), c.rebuiltAtMost);
        else {
            EXPECT_GT(incremental->RebuiltTileCount(), 0);
            EXPECT_LT(incremental->RebuiltTileCount(), full->RebuiltTileCount());
        }
        EXPECT_EQ(incremental->PolygonCount(), full->PolygonCount());
        EXPECT_EQ(incremental->IslandCount(), full->IslandCount());
        // Both back-ends report each tile's polygons, so the comparison below is never empty.
        EXPECT_FALSE(TilePolygons(*full).empty());
        EXPECT_EQ(TilePolygons(*incremental), TilePolygons(*full));

        // Walks planned on either mesh go through the same corners.
        NavWorld rebuilt, fresh;
        ASSERT_TRUE(rebuilt.Rebuild(Room(false)));
        ASSERT_TRUE(rebuilt.Rebuild(after));
        ASSERT_TRUE(fresh.Rebuild(after));
        const std::pair<glm::vec3, glm::vec3> walks[] = {
            {{-8, 0, -3}, {8, 0, -3}}, {{-8, 0, 4}, {4.5f, 0, -3}}, {{-2, 0, -4}, {14, 0, 2}}};
        for (const auto& [from, to] : walks) EXPECT_EQ(rebuilt.FindPath(from, to), fresh.FindPath(from, to));
    }
}

// Recast cuts an obstacle at cell centres and erodes in chamfer steps, so near a wall's
// end an agent could stand closer than its radius by more than a tenth of a metre; the
// nurse (0.3 m wide each side, radius 0.4) leant 3 cm into door stubs. Every point the
// mesh offers around wall ends placed off the cell grid keeps that body clear.
TEST(NavMeshBuilder, AroundAWallsEndEveryPointOnTheMeshKeepsABodyNarrowerThanTheRadiusClear) {
    NavWorldSettings settings;
    settings.mesh.agentRadius = 0.4f;
    settings.mesh.edgeMaxError = 0.6f;
    settings.mesh.obstacleMargin = 0.05f;
    const float body = settings.mesh.agentRadius - 0.1f;
    struct Stub {
        glm::vec2 min, max; // metres, x and z, off the 0.15 m cell grid like the level's door stubs
    };
    const Stub stubs[] = {{{12.85f, 3.4f}, {13.15f, 4.7f}}, {{-13.15f, -4.7f}, {-12.85f, -3.4f}}, {{2.03f, 1.07f}, {2.31f, 2.49f}}};
    for (const Stub& stub : stubs) {
        NavMeshGeometry geometry;
        const glm::vec2 middle = (stub.min + stub.max) * 0.5f;
        geometry.AddWalkableBox(Slab({middle.x, 0.0f, middle.y}, 4.0f, 4.0f));
        NavBox wall;
        wall.center = {middle.x, 1.1f, middle.y};
        wall.halfExtents = {(stub.max.x - stub.min.x) * 0.5f, 1.1f, (stub.max.y - stub.min.y) * 0.5f};
        geometry.AddObstacleBox(wall);
        NavWorld world(settings);
        ASSERT_TRUE(world.Rebuild(geometry));
        float closest = 10.0f;
        for (float x = stub.min.x - 0.8f; x <= stub.max.x + 0.8f; x += 0.02f)
            for (float z = stub.min.y - 0.8f; z <= stub.max.y + 0.8f; z += 0.02f) {
                // On the mesh: its nearest point lies straight below or above (the surface
                // sits a voxel or so over the slab's top).
                const std::optional<glm::vec3> near = world.SamplePosition({x, 0.0f, z}, 0.3f);
                if (!near || std::hypot(near->x - x, near->z - z) > 0.005f) continue;
                const float dx = std::max({stub.min.x - x, 0.0f, x - stub.max.x});
                const float dz = std::max({stub.min.y - z, 0.0f, z - stub.max.y});
                closest = std::min(closest, std::hypot(dx, dz));
            }
        EXPECT_GE(closest, body) << "stub from (" << stub.min.x << ", " << stub.min.y << ")";
        EXPECT_LT(closest, settings.mesh.agentRadius + 0.2f) << "the mesh should still come near the wall";
    }
}
