#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"

namespace {

// A 20 x 10 m hall with a wall across its middle that leaves a door at its +z end,
// and a side room beyond x = 10 whose floor starts switched off.
class NavComponentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.AddSystem(std::make_unique<NavigationSystem>());
        surfaceObject = scene.CreateGameObject("floor");
        surface = surfaceObject->AddComponent<NavMeshSurface>();
        AddBox("hall", {0, -0.05f, 0}, {20, 0.1f, 10}, NavMeshBox::Area::Walkable);
        AddBox("wall", {0, 1, -1.5f}, {0.3f, 2, 7}, NavMeshBox::Area::Obstacle);
        sideRoom = AddBox("side", {15, -0.05f, 0}, {10, 0.1f, 10}, NavMeshBox::Area::Walkable);
        sideRoom->SetActive(false);
        ASSERT_TRUE(surface->BuildNavMesh());
    }

    GameObject* AddBox(const char* name, Vector3 pos, Vector3 size, NavMeshBox::Area area) {
        GameObject* o = scene.CreateGameObject(name, &surfaceObject->GetTransform());
        o->GetTransform().SetPosition(pos);
        auto* box = o->AddComponent<NavMeshBox>();
        box->size = size;
        box->area = area;
        return o;
    }

    NavMeshAgent* MakeAgent(Vector3 at) {
        GameObject* o = scene.CreateGameObject("walker");
        o->GetTransform().SetPosition(at);
        auto* agent = o->AddComponent<NavMeshAgent>();
        agent->stoppingDistance = 0.2f;
        return agent;
    }

    World world;
    Scene& scene = world.GetScene();
    GameObject* surfaceObject = nullptr;
    NavMeshSurface* surface = nullptr;
    GameObject* sideRoom = nullptr;
};

TEST_F(NavComponentsTest, AgentWalksAroundTheWallAndArrives) {
    NavMeshAgent* agent = MakeAgent({-5, 0, -3});
    ASSERT_TRUE(agent->SetDestination({5, 0, -3}));
    bool crossedWall = false;
    float previousX = agent->GetTransform().Position().x;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        world.Tick(1.0f / 60.0f);
        const Vector3 p = agent->GetTransform().Position();
        // Crossing x = 0 is only allowed through the door (z > 2).
        if ((previousX < 0) != (p.x < 0) && p.z < 1.8f) crossedWall = true;
        previousX = p.x;
        if (!agent->PathPending() && agent->RemainingDistance() <= agent->stoppingDistance && p.x > 4) break;
    }
    EXPECT_FALSE(crossedWall);
    EXPECT_FALSE(agent->PathPending());
    EXPECT_LE(agent->RemainingDistance(), agent->stoppingDistance);
    EXPECT_NEAR(agent->GetTransform().Position().x, 5.0f, 0.5f);
}

TEST_F(NavComponentsTest, SwitchedOnFloorIsReachableOnlyAfterARebuild) {
    NavMeshAgent* agent = MakeAgent({5, 0, 0});
    world.Tick(1.0f / 60.0f);
    sideRoom->SetActive(true);
    EXPECT_TRUE(world.GetSystem<NavigationSystem>()->Nav().FindPath({5, 0, 0}, {15, 0, 0}).empty());
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_FALSE(world.GetSystem<NavigationSystem>()->Nav().FindPath({5, 0, 0}, {15, 0, 0}).empty());
    EXPECT_TRUE(agent->SetDestination({15, 0, 0}));
    world.RunFor(6.0);
    EXPECT_GT(agent->GetTransform().Position().x, 12.0f);
}

// A zone opening shows its furniture and rebuilds the mesh while the world may be paused
// (its camera flight): a walker standing where the new obstacle lands is drawn beside it
// at once, where the crowd put it, not inside it until the world steps again.
TEST_F(NavComponentsTest, AWalkerWhereAnObstacleAppearsStandsBesideItRightAfterTheRebuild) {
    NavMeshAgent* agent = MakeAgent({5, 0, 2});
    world.Tick(1.0f / 60.0f);
    AddBox("shelf", {5, 1, 2.2f}, {0.6f, 2, 1.8f}, NavMeshBox::Area::Obstacle);
    ASSERT_TRUE(surface->BuildNavMesh());
    const Vector3 p = agent->GetTransform().Position();
    const float clear = std::max(std::abs(p.x - 5.0f) - 0.3f, std::abs(p.z - 2.2f) - 0.9f);
    EXPECT_GT(clear, 0.2f) << "at (" << p.x << ", " << p.z << "): the mesh keeps a 0.3 m agent clear of it";
}

TEST_F(NavComponentsTest, DisabledAgentKeepsNoPathAndDoesNotMoveItsObject) {
    NavMeshAgent* agent = MakeAgent({-5, 0, 3});
    agent->SetDestination({5, 0, 3});
    world.RunFor(0.5);
    agent->SetEnabled(false);
    const Vector3 stopped = agent->GetTransform().Position();
    world.RunFor(1.0);
    EXPECT_EQ(agent->GetTransform().Position(), stopped);
    EXPECT_FALSE(agent->HasPath());
    agent->SetEnabled(true);
    EXPECT_FALSE(agent->HasPath()) << "re-enabled agents start without the old path";
}

TEST_F(NavComponentsTest, VelocityDrivenAgentStaysOnTheMesh) {
    NavMeshAgent* agent = MakeAgent({-5, 0, 0});
    for (int i = 0; i < 600; ++i) {
        agent->SetVelocity({0, 0, -4}); // straight into the hall's back edge
        world.Tick(1.0f / 60.0f);
    }
    EXPECT_TRUE(agent->IsOnNavMesh());
    EXPECT_GT(agent->GetTransform().Position().z, -5.0f);
}

} // namespace
