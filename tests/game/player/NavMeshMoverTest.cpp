/*
 * Checks how the stick and the camera's direction become the walking velocity of the player's
 * agent. Build sets up floor, mesh, camera, joystick and player in that order and then connects
 * the mover. The fixture's joystick is disabled, so tests write its input directly and let the
 * world run until the agent has the asked velocity. Two tests leave out the camera, and one of
 * them the connection too, to check what the mover does without them.
 */
#include "PlayerFixture.h"

#include "engine/core/Log.h"

namespace {

constexpr float Eps = 0.05f; // m/s; the crowd settles the asked velocity within this

class NavMeshMoverTest : public PlayerFixture {
protected:
    // Construct comes last: it takes the joystick, and a missing camera is reported during that
    // call, so the camera has to be in the scene by then.
    void Build(const Vector3& cameraForward, const Vector3& playerAt = {0, 0, 0}) {
        BuildFloor();
        ASSERT_TRUE(surface->BuildNavMesh());
        AddCamera(cameraForward);
        AddJoystick();
        AddPlayer(playerAt);
        mover->Construct(joystick, &stateBroker);
    }
};

struct MoveCase {
    const char* what;
    Vector3 cameraForward;
    Vector2 stick;
    float maxXUnit;
    Vector3 velocity; // at 4 m/s, sensivity 1
};

TEST_F(NavMeshMoverTest, StickAndCameraGiveTheAgentsVelocity) {
    // Only the direction of the stick sets the velocity: a push of 0.3 still gives 4 m/s. The x
    // clamp acts before the length is evened out, so a full push cut to 0.5 also keeps full speed.
    const MoveCase cases[] = {
        {"partial right, camera along +z", {0, -1, 1}, {0.3f, 0}, 1.0f, {4, 0, 0}},
        {"full right clamped to half", {0, -1, 1}, {1, 0}, 0.5f, {4, 0, 0}},
        {"up, camera along +x", {1, -1, 0}, {0, 1}, 1.0f, {4, 0, 0}},
        {"up, camera along -z", {0, -1, -1}, {0, 0.2f}, 1.0f, {0, 0, -4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world.ResetScene();
        // These cameras look down at 45 degrees. Only the level part of their direction steers, so
        // {1, -1, 0} means +x at full speed.
        Build(c.cameraForward);
        mover->MaxXUnit = c.maxXUnit;
        joystick->input = c.stick;
        RunSeconds(0.2);
        const Vector3 v = agent->Velocity();
        EXPECT_NEAR(v.x, c.velocity.x, Eps);
        EXPECT_NEAR(v.z, c.velocity.z, Eps);
        EXPECT_TRUE(moneyTrigger->ActiveSelf());
    }
}

TEST_F(NavMeshMoverTest, StartsFacingTheCameraAndTurnsTowardsTheWalk) {
    Build({0, -1, 1});
    // The camera looks along +z, so a player who faces it looks along -z, which is a yaw of 180.
    EXPECT_NEAR(player->GetTransform().EulerAngles().y, 180.0f, 0.01f);
    joystick->input = {1, 0};
    RunSeconds(3.0);
    const Vector3 facing = player->GetTransform().Forward();
    EXPECT_GT(facing.x, 0.99f) << "after a few seconds the character faces +x";
}

TEST_F(NavMeshMoverTest, ReleaseStopsTheAgentAndTheMoneyTriggerAndKeepsTheFacing) {
    Build({0, -1, 1});
    joystick->input = {0, 1};
    body->SetAngularVelocity({0, 3, 0});
    RunSeconds(1.0);
    EXPECT_EQ(body->AngularVelocity(), Vector3(0.0f)) << "spin is cancelled every step";
    // Taken while walking, so the last check shows that letting go does not turn the character to
    // another direction.
    const Quaternion facing = player->GetTransform().Rotation();
    joystick->input = {0, 0};
    RunSeconds(0.2);
    EXPECT_NEAR(glm::length(agent->Velocity()), 0.0f, Eps);
    EXPECT_FALSE(moneyTrigger->ActiveSelf());
    EXPECT_LT(Math::Angle(player->GetTransform().Rotation(), facing), 0.01f);
}

TEST_F(NavMeshMoverTest, DoesNotMoveUntilTheBrokerIsInjected) {
    BuildFloor();
    ASSERT_TRUE(surface->BuildNavMesh());
    AddJoystick();
    AddPlayer({0, 0, 0});
    joystick->input = {1, 0};
    // At 4 m/s, half a second would carry the player about 2 m, far beyond the 0.01 m allowed
    // below.
    RunSeconds(0.5);
    EXPECT_NEAR(player->GetTransform().Position().x, 0.0f, 0.01f);
}

TEST_F(NavMeshMoverTest, NoCameraSteersAlongWorldForwardAndSaysSo) {
    LogCapture log;
    BuildFloor();
    ASSERT_TRUE(surface->BuildNavMesh());
    AddJoystick();
    AddPlayer({0, 0, 0});
    mover->Construct(joystick, &stateBroker);
    EXPECT_TRUE(log.Contains("no active object tagged \"MainCamera\""));
    joystick->input = {0, 1};
    RunSeconds(0.3);
    EXPECT_NEAR(agent->Velocity().z, 4.0f, Eps);
}

// However the stick is held, the player stays on the floor.
TEST_F(NavMeshMoverTest, PlayerNeverLeavesTheMesh) {
    Build({0, -1, 1});
    const Vector2 sticks[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7f, 0.7f}, {-0.2f, -0.9f}};
    // The player is not put back between sticks, so after the first run each one starts from where
    // the last one ended.
    for (const Vector2& stick : sticks) {
        joystick->input = stick;
        RunSeconds(8.0); // 32 m at 4 m/s: far beyond every edge
        const Vector3 p = player->GetTransform().Position();
        EXPECT_TRUE(agent->IsOnNavMesh());
        EXPECT_LE(std::abs(p.x), 10.0f);
        EXPECT_LE(std::abs(p.z), 5.0f);
    }
}

} // namespace

namespace {
// A held drag into a wing: the camera turns 45 degrees under the finger. With the
// joystick's keepHeadingWhileHeld the walk goes on straight until the finger lifts;
// without it the same stick curves the walk with the camera.
TEST_F(NavMeshMoverTest, AHeldStickKeepsItsHeadingWhenTheCameraTurnsUntilTheFingerLifts) {
    struct Case {
        bool keep;
        Vector3 afterTurn; // velocity while still held, at 4 m/s
    };
    // 4 m/s along the diagonal is 4 * 0.7071, about 2.83 m/s on each axis.
    const float d = 4.0f * std::sqrt(0.5f);
    const Case cases[] = {{true, {0, 0, 4}}, {false, {d, 0, d}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep ? "keeps the heading" : "follows the camera");
        world.ResetScene();
        Build({0, -1, 1});
        GameObject* camera = world.GetScene().FindWithTag("MainCamera");
        ASSERT_NE(camera, nullptr);
        joystick->keepHeadingWhileHeld = c.keep;
        joystick->myFinger = 1; // a finger holds the stick
        joystick->input = {0, 1};
        RunSeconds(0.2);
        EXPECT_NEAR(agent->Velocity().z, 4.0f, Eps);
        camera->GetTransform().SetRotation(Math::LookRotation(Vector3(1, -1, 1))); // the wing's camera
        RunSeconds(0.2);
        EXPECT_NEAR(agent->Velocity().x, c.afterTurn.x, Eps);
        EXPECT_NEAR(agent->Velocity().z, c.afterTurn.z, Eps);
        // Called directly, since the disabled joystick gets no touches. It has to name the finger
        // in myFinger, the one that holds the stick.
        joystick->OnFingerUp(1); // lifted: the next hold steers by the camera again
        joystick->myFinger = 2;
        joystick->input = {0, 1};
        RunSeconds(0.2);
        // Both cases agree here: a new hold takes the camera's present direction, and (1, -1, 1)
        // without its downward part has equal x and z.
        EXPECT_NEAR(agent->Velocity().x, d, Eps);
        EXPECT_NEAR(agent->Velocity().z, d, Eps);
    }
}
} // namespace
