#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/visual/Camera.h"

namespace {

const Vector2 kScreen{540.0f, 960.0f}; // the window's default portrait size

class CameraTest : public ::testing::Test {
protected:
    Camera* MakeCamera(const std::string& name, const Vector3& position, const Vector3& euler) {
        GameObject* object = world.GetScene().CreateGameObject(name);
        object->GetTransform().SetPosition(position);
        object->GetTransform().SetEulerAngles(euler);
        return object->AddComponent<Camera>();
    }
    World world;
};

// A camera tilted down at the floor, the way the game's cameras look at the player.
TEST_F(CameraTest, PointsAlongTheViewLandAtTheScreenCentreAndRightStaysRight) {
    Camera* camera = MakeCamera("Cam", {2, 10, -8}, {50, 20, 0});
    const Transform& t = camera->GetTransform();

    const Vector3 ahead = camera->WorldToScreenPoint(t.Position() + t.Forward() * 7.0f, kScreen);
    EXPECT_NEAR(ahead.x, kScreen.x / 2, 1e-3f);
    EXPECT_NEAR(ahead.y, kScreen.y / 2, 1e-3f);
    EXPECT_NEAR(ahead.z, 7.0f, 1e-4f);

    const Vector3 right = camera->WorldToScreenPoint(t.Position() + t.Forward() * 7.0f + t.Right(), kScreen);
    EXPECT_GT(right.x, kScreen.x / 2);
    const Vector3 up = camera->WorldToScreenPoint(t.Position() + t.Forward() * 7.0f + t.Up(), kScreen);
    EXPECT_GT(up.y, kScreen.y / 2);

    const Vector3 behind = camera->WorldToScreenPoint(t.Position() - t.Forward() * 3.0f, kScreen);
    EXPECT_LT(behind.z, 0.0f);
}

TEST_F(CameraTest, ARayThroughAScreenPointHitsWhatIsDrawnThere) {
    Camera* camera = MakeCamera("Cam", {0, 12, -9}, {55, 0, 0});
    struct Case {
        Vector2 screenPoint;
    };
    const Case cases[] = {{{270, 480}}, {{0, 0}}, {{539, 959}}, {{100, 800}}};
    for (const Case& c : cases) {
        const ViewRay ray = camera->ScreenPointToRay(c.screenPoint, kScreen);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        const Vector3 onRay = ray.origin + ray.direction * 10.0f;
        const Vector3 back = camera->WorldToScreenPoint(onRay, kScreen);
        EXPECT_NEAR(back.x, c.screenPoint.x, 0.05f);
        EXPECT_NEAR(back.y, c.screenPoint.y, 0.05f);
    }
}

TEST_F(CameraTest, TheMainCameraIsTheActiveOneTaggedMainCameraElseTheFirstActive) {
    EXPECT_EQ(Camera::Main(world.GetScene()), nullptr);
    Camera* waiting = MakeCamera("Waiting", {}, {});
    Camera* running = MakeCamera("Running", {}, {});
    EXPECT_EQ(Camera::Main(world.GetScene()), waiting);

    running->GetGameObject().SetTag(Camera::kMainCameraTag);
    EXPECT_EQ(Camera::Main(world.GetScene()), running);

    // The camera blend switches state cameras by activating their objects.
    running->GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(world.GetScene()), waiting);
    waiting->SetEnabled(false);
    EXPECT_EQ(Camera::Main(world.GetScene()), nullptr);
}

} // namespace
