#include <gtest/gtest.h>

#include <memory>

#include "app/GameHost.h"
#include "bot/AutoplayBot.h"
#include "bot/WallWatch.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/visual/Visual.h"
#include "game/progression/OpenScript.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

Visual& AddWall(Scene& scene, const Vector3& at, const Vector3& size, float yawDegrees = 0.0f) {
    GameObject* wall = scene.CreateGameObject("Wall");
    wall->GetTransform().SetPosition(at);
    wall->GetTransform().SetRotation(glm::angleAxis(glm::radians(yawDegrees), Vector3(0, 1, 0)));
    auto* visual = wall->AddComponent<Visual>();
    visual->size = size;
    visual->cutaway = true;
    return *visual;
}
} // namespace

// A footprint against one wall outline, 4 m long along x and 0.3 m thick, at the origin.
TEST(WallWatch, AFootprintOverlapsAWallOnlyWhereItsCircleReachesTheOutline) {
    World world;
    Visual& wall = AddWall(world.GetScene(), Vector3(0), Vector3(4.0f, 2.2f, 0.3f));
    Visual& turned = AddWall(world.GetScene(), Vector3(10, 0, 0), Vector3(4.0f, 2.2f, 0.3f), 90.0f);
    struct Case {
        const char* what;
        const Visual* wall;
        Vector3 at;
        float overlap; // metres, for a footprint of 0.3 m radius
    };
    const Case cases[] = {
        {"clear beside it", &wall, {0, 0, 0.5f}, 0.0f},
        {"touching its face", &wall, {1, 0, 0.45f}, 0.0f},
        {"a shoulder into its face", &wall, {1, 0, 0.35f}, 0.1f},
        {"the centre inside", &wall, {0, 0, 0.05f}, 0.4f},
        {"past its end", &wall, {2.4f, 0, 0}, 0.0f},
        {"round its corner", &wall, {2.2f, 0, 0.3f}, 0.3f - std::hypot(0.2f, 0.15f)},
        {"a turned wall along z, beside it", &turned, {10.5f, 0, 1}, 0.0f},
        {"a turned wall along z, into it", &turned, {10.3f, 0, 1}, 0.15f},
        {"a turned wall, where it would lie unturned", &turned, {11.5f, 0, 0.2f}, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(WallWatch::Overlap(c.at, 0.3f, *c.wall), c.overlap, 1e-4f) << c.what;
}

// The real level played by the bot: with one wall's outline moved onto the first room's pad
// (where the nurse must stand to pay), the drawn wall and the walkable floor disagree and
// the watch sees the nurse inside it. The same minutes with the walls where they are: none.
TEST(WallWatch, SeesTheNurseInAWallOutlineMovedIntoHerPathOnTheRealLevel) {
    for (const bool moved : {false, true}) {
        HostOptions options;
        options.inMemorySave = true;
        options.firstScene = "MainScene";
        GameHost host(options);
        ASSERT_TRUE(host.Start());
        World& world = host.GetWorld();
        world.GetSystem<InputSystem>()->AddSource(std::make_unique<AutoplayBot>(world, 1));
        if (moved) {
            Visual* wall = nullptr;
            for (Visual* visual : world.GetScene().FindObjectsOfType<Visual>())
                if (visual->cutaway && !wall) wall = visual;
            const OpenScript* pad = nullptr;
            for (const OpenScript* zone : world.GetScene().FindObjectsOfType<OpenScript>())
                if (zone->PadActive()) pad = zone;
            ASSERT_TRUE(wall && pad);
            // Only the outline moves: the obstacle in the navigation mesh stays where it was.
            const Vector3 shift = pad->GetTransform().Position() - wall->GetTransform().Position();
            wall->offset = glm::inverse(wall->GetTransform().Rotation()) * Vector3(shift.x, 0.0f, shift.z);
        }
        WallWatch watch;
        for (int frame = 0; frame < 25 * 60; ++frame) {
            host.Tick(kFrame);
            watch.Observe(world);
        }
        if (moved)
            EXPECT_GT(watch.PlayerOverlaps(), 0) << "the nurse paid for her first room inside the moved outline";
        else
            EXPECT_EQ(watch.PlayerOverlaps(), 0) << watch.FirstOverlap();
    }
}
